/*
 * Converts address text to four words and back. The parser consumes the text from the left, so
 * each separator is looked for only in what the part before it left over. The 4D form is the 3D
 * form with a point appended.
 */
#include "formats/fido_address.h"

#include <cstdint>

#include "base/text_utils.h"

namespace quenlix {

bool ParseFidoAddress(std::string_view text, FidoAddress& address) {
  address = FidoAddress{};
  std::string_view rest = text;
  // Zone and net are optional: "5.1" leaves both at 0 and gives node 5, point 1.
  if (std::size_t colon = FindChar(rest, ':'); colon != std::string_view::npos) {
    if (!ReadTextWord(rest.substr(0, colon), address.zone)) return false;
    rest.remove_prefix(colon + 1);
  }
  if (std::size_t slash = FindChar(rest, '/'); slash != std::string_view::npos) {
    if (!ReadTextWord(rest.substr(0, slash), address.net)) return false;
    rest.remove_prefix(slash + 1);
  }
  std::size_t dot = FindChar(rest, '.');
  std::size_t nodeEnd = dot == std::string_view::npos ? rest.size() : dot;
  if (!ReadTextWord(rest.substr(0, nodeEnd), address.node)) return false;
  // Without a dot nothing remains, and a dot at the very end leaves nothing either, so the point
  // stays 0.
  rest.remove_prefix(dot == std::string_view::npos ? rest.size() : dot + 1);
  if (!rest.empty() && !ReadTextWord(rest, address.point)) return false;
  return true;
}

Text<64> FormatFidoAddress3D(const FidoAddress& address) {
  Text<64> text;
  text += IntToText(address.zone);
  text += ':';
  text += IntToText(address.net);
  text += '/';
  text += IntToText(address.node);
  return text;
}

Text<64> FormatFidoAddress4D(const FidoAddress& address) {
  Text<64> text = FormatFidoAddress3D(address);
  if (address.point != 0) {
    text += '.';
    text += IntToText(address.point);
  }
  return text;
}

}  // namespace quenlix

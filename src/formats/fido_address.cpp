#include "formats/fido_address.h"

#include <cstdint>

#include "base/text_utils.h"

namespace quenlix {

namespace {

// Reads the run of 1 to 9 digits at text[i] on into value, advancing i;
// false (i anywhere) when there is no such run.
bool ReadDigitRun(std::string_view text, std::size_t& i, std::uint16_t& value) {
  const std::size_t start = i;
  std::uint32_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 9) {
    digits = digits * 10 + static_cast<std::uint32_t>(text[i] - '0');
    ++i;
  }
  if (i == start || (i < text.size() && text[i] >= '0' && text[i] <= '9')) return false;
  value = static_cast<std::uint16_t>(digits & 0xFFFF);
  return true;
}

// The written form nearly every address has, zone:net/node or
// zone:net/node.point of digits alone, in one pass. False for any other
// form, which the general reading below then takes; it reads this form to
// the same numbers.
bool ParseFullFidoAddress(std::string_view text, FidoAddress& address) {
  std::size_t i = 0;
  if (!ReadDigitRun(text, i, address.zone) || i == text.size() || text[i] != ':') return false;
  ++i;
  if (!ReadDigitRun(text, i, address.net) || i == text.size() || text[i] != '/') return false;
  ++i;
  if (!ReadDigitRun(text, i, address.node)) return false;
  if (i == text.size()) return true;
  if (text[i] != '.') return false;
  ++i;
  return ReadDigitRun(text, i, address.point) && i == text.size();
}

}  // namespace

bool ParseFidoAddress(std::string_view text, FidoAddress& address) {
  address = FidoAddress{};
  if (ParseFullFidoAddress(text, address)) return true;
  address = FidoAddress{};
  std::string_view rest = text;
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

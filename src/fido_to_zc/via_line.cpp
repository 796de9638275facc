/*
 * Cuts net/node out of a Via line and folds it into the message's route. The reader sets its
 * outputs only on success, so the recording step can return on failure with the fields untouched.
 * The net and node kept from the previous line decide how short the next route entry is.
 */
#include "fido_to_zc/via_line.h"

#include "base/text_utils.h"
#include "formats/fido_address.h"

namespace quenlix {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ReadViaAddress(std::string_view line, std::string_view& netNode, std::uint16_t& net, std::uint16_t& node) {
  std::string_view t = TrimBlanksView(line.substr(0, LineText::capacity));
  std::size_t colon = t.find(':');
  if (colon == std::string_view::npos) return false;
  // Back over the zone digits in front of the colon.
  std::size_t start = colon;
  while (start > 0 && IsDigit(t[start - 1])) --start;
  // Forward to the slash, then over the node digits behind it; a point part
  // stays outside.
  std::size_t end = t.find('/', start);
  if (end == std::string_view::npos) {
    // Without a slash the rest is taken whole, and the slash check below refuses it.
    end = t.size();
  } else {
    ++end;
    while (end < t.size() && IsDigit(t[end])) ++end;
  }
  // From "Via 2:240/5.1" this cuts "2:240/5", and dropping the zone leaves "240/5".
  std::string_view address = t.substr(start, end - start);
  address.remove_prefix(address.find(':') + 1);  // the colon is always inside
  std::size_t slash = address.find('/');
  if (slash == std::string_view::npos) return false;
  std::uint16_t netValue = 0;
  std::uint16_t nodeValue = 0;
  if (!ReadTextWord(address.substr(0, slash), netValue)) return false;
  if (!ReadTextWord(address.substr(slash + 1), nodeValue)) return false;
  netNode = address;
  net = netValue;
  node = nodeValue;
  return true;
}

void ParseViaLine(MessageFields& fields, std::string_view line) {
  std::string_view netNode;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  if (!ReadViaAddress(line, netNode, net, node)) return;
  // The count goes on past the array's size; only the storing stops there.
  ++fields.viaCount;
  if (fields.viaCount <= fields.viaAddresses.size()) fields.viaAddresses[fields.viaCount - 1] = netNode;
  // After 240/5, a line with 240/7 adds "7 " and a following one with 241/7 adds "241/7 ".
  if (net != fields.lastViaNet) {
    fields.route += netNode;
    fields.route += ' ';
  } else if (node != fields.lastViaNode) {
    fields.route += IntToText(node);
    fields.route += ' ';
  }
  fields.lastViaNet = net;
  fields.lastViaNode = node;
}

}  // namespace quenlix

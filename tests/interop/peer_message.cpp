/*
 * Plain functions without shared state: text is cut into lines, messages and lines are filtered
 * into copies in their original order, and addresses are put together.
 */
#include "interop/peer_message.h"

namespace quenlix::test {

std::vector<PeerMessage> InArea(const std::vector<PeerMessage>& messages, std::string_view area) {
  std::vector<PeerMessage> found;
  for (const PeerMessage& m : messages) {
    if (m.area == area) found.push_back(m);
  }
  return found;
}

std::vector<std::string> LinesStartingWith(const PeerMessage& message, std::string_view prefix) {
  std::vector<std::string> found;
  for (const std::string& line : message.lines) {
    // compare clips the count to the line's length, so a line shorter than prefix is merely
    // unequal and does not throw.
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
  }
  return found;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // Skipping the LF keeps a CR LF from adding an empty line: "a\r\n\r\nb" gives "a", "", "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string AddressText(unsigned zone, unsigned net, unsigned node, unsigned point) {
  return std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node) + "." + std::to_string(point);
}

}  // namespace quenlix::test

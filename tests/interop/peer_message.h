// A message as a peer tosser stored or gated it, in one form for both peers,
// so that a test compares what each of them made of the same packet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenlix::test {

struct PeerMessage {
  std::string area;  // the echo area; empty for netmail
  std::string toName, fromName, subject;
  // zone:net/node.point as the peer took them; the receiver's is empty for
  // echomail, whose sender's address crashmail keeps only in the origin line.
  std::string toAddress, fromAddress;
  std::vector<std::string> lines;  // the text, one line each, without line ends
};

// The messages of one area ("" for netmail) in the order the peer kept them.
std::vector<PeerMessage> InArea(const std::vector<PeerMessage>& messages, std::string_view area);

// Lines of the text that begin with prefix.
std::vector<std::string> LinesStartingWith(const PeerMessage& message, std::string_view prefix);

// Splits text at every CR or LF; a CR LF counts as one line end. An empty
// last line (behind the last line end) is not kept.
std::vector<std::string> SplitLines(std::string_view text);

// zone:net/node.point from the four numbers.
std::string AddressText(unsigned zone, unsigned net, unsigned node, unsigned point);

}  // namespace quenlix::test

// A strict reader of the packets -zf writes, for the tests: it takes a
// packet apart into the values of packet_builder.h and refuses anything a
// mailer or tosser would stumble over.
//
// Strict means: a 58-byte header of packet type 2; every packed message of
// message type 2 with its 14 fixed bytes and a dateTime of 19 characters
// and its zero byte; the to-name, the sender's name, the subject and the
// text each ended by a zero byte inside the file; and the end marker (two
// zero bytes) as the last two bytes, with nothing behind it.
#pragma once

#include <string>
#include <vector>

#include "support/packet_builder.h"

namespace quenlix::test {

struct ReadPacket {
  bool ok = false;
  std::string fault;  // what broke the reading, with its offset; empty when ok
  std::vector<PackedMessageValues> messages;
};

ReadPacket ReadPacketStrictly(const std::string& bytes);

}  // namespace quenlix::test

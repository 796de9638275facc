// The example packet examples/EXAMPLE.PKT, made from readable values: one
// echomail and one netmail for a point, 2:2480/5.1, from its boss 2:2480/5.
//
// To regenerate the file after changing the values:
//   QUENLIX_WRITE_EXAMPLES=1 build/tests/quenlix_e2e_tests --gtest_filter='ExamplePacket.*'
// (the test compares the file with these values otherwise).
#pragma once

#include <string>
#include <vector>

#include "support/packet_builder.h"

namespace quenlix::test {

PacketHeaderValues ExamplePacketHeader();
std::vector<PackedMessageValues> ExamplePacketMessages();
// BuildPacket of the two.
std::string ExamplePacketBytes();

// Where the example packet lies in the source tree, and its bytes as they
// lie there.
std::string ExamplePacketPath();
std::string ReadExamplePacket();

}  // namespace quenlix::test

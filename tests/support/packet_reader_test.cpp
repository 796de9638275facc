// The strict packet reader of the tests takes a built packet apart into the
// values it was built from, and refuses each fault a byte of surgery makes.
#include "support/packet_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/packet_builder.h"

namespace quenlix::test {
namespace {

PackedMessageValues First() {
  PackedMessageValues m;
  m.toUserName = "Sysop";
  m.attribute = 0x0001;
  m.text = "\x01MSGID: m\rHallo\r";
  return m;
}

// Empty subject and text leave two zero bytes side by side, which shows that an empty text still
// takes up its place. Being last, this message also puts the end marker right behind them.
PackedMessageValues Second() {
  PackedMessageValues m;
  m.destNode = 7;
  m.subject = "";
  m.text = "";
  return m;
}

// The empty braces give the default header, whose packet type is 2 as the reader demands.
std::string TwoMessages() { return BuildPacket({}, {First(), Second()}); }

TEST(PacketReader, TakesABuiltPacketApart) {
  ReadPacket packet = ReadPacketStrictly(TwoMessages());
  ASSERT_TRUE(packet.ok) << packet.fault;
  ASSERT_EQ(packet.messages.size(), 2u);
  EXPECT_EQ(packet.messages[0].toUserName, "Sysop");
  EXPECT_EQ(packet.messages[0].fromUserName, "Hans Meier");
  EXPECT_EQ(packet.messages[0].subject, "Test");
  EXPECT_EQ(packet.messages[0].attribute, 0x0001);
  EXPECT_EQ(packet.messages[0].dateTime, "01 Mar 97  13:05:09");
  EXPECT_EQ(packet.messages[0].text, "\x01MSGID: m\rHallo\r");
  EXPECT_EQ(packet.messages[1].destNode, 7);
  EXPECT_EQ(packet.messages[1].subject, "");
  EXPECT_EQ(packet.messages[1].text, "");
}

TEST(PacketReader, RefusesEveryFault) {
  const std::string good = TwoMessages();
  const std::size_t first = 58;  // the first packed message
  // The first message takes 14 + 20 + 6 + 11 + 5 + 17 = 73 bytes, so the second starts at 131.
  // Computing it keeps the surgery on target when First() changes.
  const std::size_t second = first + BuildPackedMessage(First()).size();
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"packet type",
       [&] {
         std::string b = good;
         // Low byte of the packet type word: the type becomes 3.
         b[18] = 3;
         return b;
       }()},
      {"message type",
       [&] {
         std::string b = good;
         // Not 0, which the reader would take for the end marker.
         b[first] = 1;
         return b;
       }()},
      {"message type of the second",
       [&] {
         std::string b = good;
         b[second] = 3;
         return b;
       }()},
      {"dateTime without its zero",
       [&] {
         std::string b = good;
         // Behind the 14 fixed bytes, index 19 is the dateTime's own zero.
         b[first + 14 + 19] = 'x';
         return b;
       }()},
      {"dateTime shorter than 19",
       [&] {
         std::string b = good;
         // The last of the 19 characters becomes zero while the closing zero stays, so only the
         // search inside the text can notice it.
         b[first + 14 + 18] = '\0';
         return b;
       }()},
      {"no end marker", good.substr(0, good.size() - 2)},
      {"half an end marker", good.substr(0, good.size() - 1)},
      {"bytes behind the end marker", good + "x"},
      {"text without its zero", good.substr(0, second - 1)},
      {"header cut", good.substr(0, 40)},
  };
  // Each case spoils its own copy of the good packet in one place. The loop asks for a fault text
  // but does not compare its wording, so messages may be reworded freely.
  for (const Case& c : cases) {
    ReadPacket packet = ReadPacketStrictly(c.bytes);
    EXPECT_FALSE(packet.ok) << c.name;
    EXPECT_FALSE(packet.fault.empty()) << c.name;
  }
}

}  // namespace
}  // namespace quenlix::test

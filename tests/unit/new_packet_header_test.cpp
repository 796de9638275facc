// The header of a packet this system creates, byte for byte.
#include "formats/new_packet_header.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace quenlix {
namespace {

platform::DateTime March1st1997() {
  platform::DateTime t;
  t.year = 1997;
  t.month = 3;
  t.day = 1;
  t.hour = 13;
  t.minute = 5;
  t.second = 9;
  return t;
}

TEST(NewPacketHeader, AllFiftyEightBytesFromAKnownClock) {
  PacketHeader header;
  header.bytes.fill(0xAA);  // every byte must be set, none left over
  FillNewPacketHeader(header, FidoAddress{2, 2480, 5, 1}, FidoAddress{2, 2480, 0, 0}, March1st1997(), "", "SECRET");
  const std::array<std::uint8_t, 58> expected = {
      0x05, 0x00,                            // origNode 5
      0x00, 0x00,                            // destNode 0
      0xCD, 0x07,                            // year 1997
      0x02, 0x00,                            // month 2 (March, counted from 0)
      0x01, 0x00,                            // day 1
      0x0D, 0x00,                            // hour 13
      0x05, 0x00,                            // minute 5
      0x09, 0x00,                            // second 9
      0x00, 0x00,                            // baud
      0x02, 0x00,                            // packet version 2
      0xB0, 0x09,                            // origNet 2480
      0xB0, 0x09,                            // destNet 2480
      0xE9,                                  // product code low
      0x04,                                  // revision major
      'S',  'E',  'C', 'R', 'E', 'T', 0, 0,  // password
      0x02, 0x00,                            // origZone
      0x02, 0x00,                            // destZone
      0x00, 0x00,                            // auxNet
      0x00, 0x01,                            // capability copy 0x0100
      0x00,                                  // product code high
      0x00,                                  // revision minor
      0x01, 0x00,                            // capability word 1
      0x02, 0x00,                            // origZone copy
      0x02, 0x00,                            // destZone copy
      0x01, 0x00,                            // origPoint 1
      0x00, 0x00,                            // destPoint 0
      'Q',  'L',  'N', 'X',                  // product data
  };
  EXPECT_EQ(header.bytes, expected);
}

TEST(NewPacketHeader, ProductCodeAndPasswordOptions) {
  struct Case {
    std::string_view productText;
    std::uint8_t productCode;
  };
  // -pc: is hexadecimal; only its low 8 bits fit; anything else gives 0.
  const Case cases[] = {{"", 0xE9}, {"1F", 0x1F}, {"1234", 0x34}, {"ff", 0xFF}, {"XYZ", 0x00}, {"1G", 0x00}};
  for (const Case& c : cases) {
    PacketHeader header;
    FillNewPacketHeader(header, FidoAddress{2, 1, 1, 0}, FidoAddress{2, 1, 2, 0}, March1st1997(), c.productText, "");
    EXPECT_EQ(header.bytes[packet_offset::productCodeLow], c.productCode) << c.productText;
    EXPECT_EQ(header.bytes[packet_offset::productCodeHigh], 0);
  }
  PacketHeader header;
  FillNewPacketHeader(header, FidoAddress{}, FidoAddress{}, March1st1997(), "", "ABCDEFGHIJ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&header.bytes[packet_offset::password]), 8), "ABCDEFGH");
  EXPECT_EQ(header.bytes[packet_offset::origZone], 0);  // byte after the password untouched by it
}

TEST(NewPacketHeader, FakePointNetMakesThePointANode) {
  PacketHeader header;
  FillNewPacketHeader(header, FidoAddress{2, 2480, 5, 1}, FidoAddress{2, 2480, 5, 0}, March1st1997(), "", "");
  ASSERT_TRUE(ApplyFakePointNet(header, "32000"));
  FidoAddress sender = HeaderSender(header);
  EXPECT_EQ(sender.zone, 2);
  EXPECT_EQ(sender.net, 32000);
  EXPECT_EQ(sender.node, 1);
  EXPECT_EQ(sender.point, 0);
  EXPECT_EQ(header.word(packet_offset::origZoneCopy), 2);

  PacketHeader before = header;
  EXPECT_FALSE(ApplyFakePointNet(header, "32X"));
  EXPECT_FALSE(ApplyFakePointNet(header, ""));
  EXPECT_EQ(header.bytes, before.bytes);
  ASSERT_TRUE(ApplyFakePointNet(header, "-1"));
  EXPECT_EQ(HeaderSender(header).net, 65535);
}

}  // namespace
}  // namespace quenlix

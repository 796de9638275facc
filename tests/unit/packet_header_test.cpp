// Packet headers: the classification and the run-log lines, from headers
// written by the test builder.
#include "formats/packet_header.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "config/settings.h"
#include "formats/packet_header_lines.h"
#include "support/packet_builder.h"

namespace quenlix {
namespace {

using test::BuildPacketHeader;
using test::HeaderKind;
using test::PacketHeaderValues;
using test::PutWordAt;

// Checks how a packet header is classified, how its fields are read, and which log lines are
// printed for it. Each test sets words or builder values, turns the resulting byte string into a
// PacketHeader, and compares what the header code makes of it. The string must hold at least
// kPacketHeaderSize bytes, as the copy indexes it without checking its length. The log tests go
// through Lines, which hands back four slots plus the number filled, so the count is asserted
// before the slots of a new header kind are read.
PacketHeader HeaderOf(const std::string& bytes) {
  PacketHeader header;
  for (std::size_t i = 0; i < kPacketHeaderSize; ++i) {
    header.bytes[i] = static_cast<std::uint8_t>(bytes[i]);
  }
  return header;
}

std::array<std::string, 4> Lines(const std::string& bytes, std::string_view name, std::string_view boardPath,
                                 const ProductNames& names, std::size_t& count) {
  std::array<std::string, 4> lines;
  count = PacketHeaderLogLines(HeaderOf(bytes), name, boardPath, names, lines);
  return lines;
}

// A subVersion of 2 decides for 2.2 before the capability is looked at. Otherwise 2+ needs both
// bit 0 in the word at 44 and its byte-swapped copy at 40: 0x0003 goes with 0x0300. All zero has a
// matching copy too, but fails on bit 0 and so stays StoneAge.
TEST(PacketHeader, ClassifiesByVersionWordThenCapabilityWord) {
  struct Case {
    const char* what;
    std::uint16_t subVersion, capabilityWord, capabilityCopy, packetVersion;
    PacketKind kind;
  };
  const Case cases[] = {
      {"2+ with swapped copy", 0, 0x0001, 0x0100, 2, PacketKind::Type2Plus},
      {"2+ with more bits", 0, 0x0003, 0x0300, 2, PacketKind::Type2Plus},
      {"copy not swapped", 0, 0x0001, 0x0001, 2, PacketKind::StoneAge},
      {"copy differs", 0, 0x0001, 0x0200, 2, PacketKind::StoneAge},
      {"bit 0 clear", 0, 0x0002, 0x0200, 2, PacketKind::StoneAge},
      {"all zero", 0, 0, 0, 2, PacketKind::StoneAge},
      {"2.2 whatever the capability", 2, 0x0001, 0x0100, 2, PacketKind::Type22},
      {"2.2 without capability", 2, 0, 0, 2, PacketKind::Type22},
      {"subVersion 3 is no 2.2", 3, 0, 0, 2, PacketKind::StoneAge},
      {"version plays no part", 0, 0x0001, 0x0100, 1, PacketKind::Type2Plus},
  };
  for (const Case& c : cases) {
    // A fresh zeroed header per case, so nothing but the four words below can sway the result.
    std::string bytes(58, '\0');
    PutWordAt(bytes, 16, c.subVersion);
    PutWordAt(bytes, 44, c.capabilityWord);
    PutWordAt(bytes, 40, c.capabilityCopy);
    PutWordAt(bytes, 18, c.packetVersion);
    EXPECT_EQ(ClassifyPacketHeader(HeaderOf(bytes)), c.kind) << c.what;
  }
}

TEST(PacketHeader, ReadsBothViewsLittleEndian) {
  PacketHeaderValues v;
  v.orig = {2, 2480, 5, 1};
  // The two bytes of each word differ, so a swapped read shows: 0x1234 would come back as 0x3412.
  // 0xFEDC also has its top bit set, which a signed 16-bit read would turn negative.
  v.dest = {21, 0x1234, 0xFEDC, 0};
  v.productCode = 0x01E9;
  v.revisionMajor = 4;
  v.revisionMinor = 7;
  PacketHeader plus = HeaderOf(BuildPacketHeader(v));
  EXPECT_EQ(OrigZone(plus), 2);
  EXPECT_EQ(OrigNet(plus), 2480);
  EXPECT_EQ(OrigPoint(plus), 1);
  EXPECT_EQ(DestZone(plus), 21);
  EXPECT_EQ(DestNet(plus), 0x1234);
  EXPECT_EQ(DestNode(plus), 0xFEDC);
  EXPECT_EQ(Year(plus), 1997);
  EXPECT_EQ(Month(plus), 2);  // March, counted from 0
  EXPECT_EQ(ProductCode(plus, PacketKind::Type2Plus), 0x01E9);
  EXPECT_EQ(RevisionMinor(plus), 7);

  v.kind = HeaderKind::TwoTwo;
  v.origDomain = "zone2";  // its 5th byte stands where 2+ keeps productCodeHigh
  PacketHeader twoTwo = HeaderOf(BuildPacketHeader(v));
  EXPECT_EQ(OrigPoint22(twoTwo), 1);
  EXPECT_EQ(DestPoint22(twoTwo), 0);
  // The high byte must be left out for 2.2: taking the "2" (0x32) of "zone2" for it would give
  // 0x32E9.
  EXPECT_EQ(ProductCode(twoTwo, PacketKind::Type22), 0x00E9);
  EXPECT_EQ(DomainText(twoTwo, packet_offset::origDomain), "zone2");
  EXPECT_EQ(DomainText(twoTwo, packet_offset::destDomain), "");
}

TEST(PacketHeader, LogLinesOfATwoPlusHeader) {
  auto names = std::make_unique<ProductNames>();
  PacketHeaderValues v;  // 2:2480/5.1 -> 2:2480/5, 1 March 1997 13:05:09, 00e9 4.0
  std::size_t count = 0;
  auto lines = Lines(BuildPacketHeader(v), "00AA0001.PKT", "/FIDO/", *names, count);
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(lines[0], "00AA0001.PKT    Brettpfad=/FIDO/");
  EXPECT_EQ(lines[1], "From 2:2480/5.1 to 2:2480/5");
  EXPECT_EQ(lines[2], "Date: 01.03.1997  Time: 13:05:09");
  EXPECT_EQ(lines[3], "Type 2+  00e9 Version 4.0");

  // A name from the product list, an AuxNet, a short name right-aligned, a
  // receiver point.
  v.productCode = 0x0102;
  // The text and its bit in present are set together; the block above, with neither, prints the
  // bare code 00e9.
  names->names[0x102] = "Test Tosser";
  names->present.set(0x102);
  v.auxNet = 2480;
  v.dest.point = 7;
  v.revisionMinor = 12;
  v.day = 31;
  // The builder counts months from 1, the header from 0, and the log line adds the 1 again:
  // December prints as 12.
  v.month = 12;
  v.year = 2026;
  v.hour = 0;
  v.minute = 0;
  v.second = 59;
  lines = Lines(BuildPacketHeader(v), "A.PKT", "/", *names, count);
  // The name is padded on the left to 12 characters, here 7 blanks and 5 letters.
  EXPECT_EQ(lines[0], "       A.PKT    Brettpfad=/");
  EXPECT_EQ(lines[1], "From 2:2480/5.1 (AuxNet 2480) to 2:2480/5.7");
  EXPECT_EQ(lines[2], "Date: 31.12.2026  Time: 00:00:59");
  EXPECT_EQ(lines[3], "Type 2+  0102=Test Tosser Version 4.12");
}

TEST(PacketHeader, LogLinesOfAStoneAgeHeader) {
  auto names = std::make_unique<ProductNames>();
  PacketHeaderValues v;
  // Built in the 2+ layout, yet logged as StoneAge, since the classification goes by the
  // capability words.
  v.kind = HeaderKind::TwoPlus;
  v.capabilityCopy = 0x0001;  // bit 0 set, but the copy is not swapped
  v.orig.point = 0;
  v.productCode = 0x0200;  // 512 and more never have a name
  std::size_t count = 0;
  auto lines = Lines(BuildPacketHeader(v), "VERYLONGNAME.PKT", "/A/", *names, count);
  ASSERT_EQ(count, 4u);
  // Width 12 is a minimum: this name of 16 characters is printed uncut.
  EXPECT_EQ(lines[0], "VERYLONGNAME.PKT    Brettpfad=/A/");
  EXPECT_EQ(lines[1], "From 2:2480/5 to 2:2480/5");
  // Unlike 2.2, StoneAge keeps the high byte of the product code.
  EXPECT_EQ(lines[3], "StoneAge 0200 Version 4.0");
}

TEST(PacketHeader, LogLinesOfATwoTwoHeader) {
  auto names = std::make_unique<ProductNames>();
  names->names[0x34] = "Zwei";
  names->present.set(0x34);
  PacketHeaderValues v;
  v.kind = HeaderKind::TwoTwo;
  v.orig = {2, 2480, 5, 1};
  v.dest = {2, 240, 1, 0};
  v.destDomain = "fidonet";
  v.productCode = 0x1234;  // 2.2 knows only the low byte
  v.revisionMajor = 3;
  std::size_t count = 0;
  auto lines = Lines(BuildPacketHeader(v), "X.PKT", "/F/", *names, count);
  // A 2.2 header gets no date line, so its type line moves up to index 2; that line shows no minor
  // revision either.
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(lines[0], "       X.PKT    Brettpfad=/F/");
  EXPECT_EQ(lines[1], "From 2:2480/5.1@unknown to 2:240/1@fidonet");
  EXPECT_EQ(lines[2], "Type 2.2 0034=Zwei Version 3");

  // A domain of all 8 bytes has no zero byte: it ends after the 8th.
  v.origDomain = "fidonet1";
  v.destDomain = "abcdefgh";
  lines = Lines(BuildPacketHeader(v), "X.PKT", "/F/", *names, count);
  EXPECT_EQ(lines[1], "From 2:2480/5.1@fidonet1 to 2:240/1@abcdefgh");
}

}  // namespace
}  // namespace quenlix

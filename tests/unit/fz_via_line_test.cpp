#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fido_to_zc/via_line.h"

namespace quenlix {
namespace {

TEST(ViaLine, RouteListsSystemsInShortForm) {
  struct Case {
    std::vector<std::string> lines;
    std::string route;
    std::uint32_t count;
  };
  const Case cases[] = {
      {{"\x01Via 2:241/6 @19970415.120000 Mail", "\x01Via 2:240/5 @19970415.121000 Mail"}, "241/6 240/5 ", 2},
      // Same net: only the node; the same system twice: nothing.
      {{"\x01Via 2:240/5 @1", "\x01Via 2:240/7 @2", "\x01Via 2:240/7 @3"}, "240/5 7 ", 3},
      // A point part and the zone stay out; blanks around the line do not matter.
      {{"  \x01Via FooMail 2:240/5.3 @19970101  "}, "240/5 ", 1},
      // A four-digit zone and a domain behind the node; a missing zone.
      {{"\x01Via 1234:5/6@fidonet"}, "5/6 ", 1},
      {{":240/5x"}, "240/5 ", 1},
      // No colon, no slash, no node digits, a net that is no number (the
      // first colon is not the address's), or nothing at all: ignored.
      {{"\x01Via 240/5 @1", "\x01Via 2:2405", "\x01Via 2:240/ x", "\x01Via Mail: 2:240/5", ":", "/", ""}, "", 0},
  };
  for (const Case& c : cases) {
    MessageFields fields;
    for (const std::string& line : c.lines) ParseViaLine(fields, line);
    EXPECT_EQ(fields.route.view(), c.route) << c.lines[0];
    EXPECT_EQ(fields.viaCount, c.count) << c.lines[0];
  }
}

TEST(ViaLine, AddsToPathRouteAndKeepsFirstFourAddresses) {
  MessageFields fields;
  fields.route = "240/1 ";
  for (const char* line : {"\x01Via 1:1/1", "\x01Via 1:2/2", "\x01Via 1:3/3", "\x01Via 1:4/4", "\x01Via 1:5/5"}) {
    ParseViaLine(fields, line);
  }
  EXPECT_EQ(fields.viaCount, 5u);
  EXPECT_EQ(fields.viaAddresses[0].view(), "1/1");
  EXPECT_EQ(fields.viaAddresses[3].view(), "4/4");
  EXPECT_EQ(fields.lastViaNet, 5);
  EXPECT_EQ(fields.lastViaNode, 5);
  EXPECT_EQ(fields.route.view(), "240/1 1/1 2/2 3/3 4/4 5/5 ");
}

TEST(ViaLine, LongAddressesAndRoutesAreCut) {
  MessageFields fields;
  // net/node of 12 characters: the stored address keeps 11.
  ParseViaLine(fields, "\x01Via 2:12345/678901");
  EXPECT_EQ(fields.viaAddresses[0].view(), "12345/67890");
  for (int i = 1; i <= 100; ++i) {
    std::string line = "\x01Via 2:" + std::to_string(10000 + i) + "/1";
    ParseViaLine(fields, line);
  }
  EXPECT_EQ(fields.route.size(), 255u);
  EXPECT_EQ(fields.viaCount, 101u);
  // A line of more than 255 bytes is read from its first 255 only.
  std::string longLine = "\x01Via " + std::string(260, 'x') + " 2:240/5";
  MessageFields other;
  ParseViaLine(other, longLine);
  EXPECT_EQ(other.viaCount, 0u);
}

}  // namespace
}  // namespace quenlix

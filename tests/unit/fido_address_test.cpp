// Address text: reading zone:net/node.point part by part, the number rule
// behind every part, and the two text forms.
#include "formats/fido_address.h"

#include <gtest/gtest.h>

#include <string>

namespace quenlix {
namespace {

struct ParseCase {
  std::string text;
  bool ok;
  std::uint16_t zone, net, node, point;
};

TEST(FidoAddress, ParseFillsThePartsReadBeforeAFailure) {
  const ParseCase cases[] = {
      {"2:2480/5.1", true, 2, 2480, 5, 1},
      {"2:2480/5", true, 2, 2480, 5, 0},
      {"2480/5", true, 0, 2480, 5, 0},
      {"5", true, 0, 0, 5, 0},
      {"2:2480/5.", true, 2, 2480, 5, 0},            // nothing left behind the "."
      {"", false, 0, 0, 0, 0},                       // the node is required
      {":2480/5", false, 0, 0, 0, 0},                // empty zone part
      {"2:/5", false, 2, 0, 0, 0},                   // empty net part
      {"2:2480/", false, 2, 2480, 0, 0},             // empty node part
      {"2:2480/5.1@fidonet", false, 2, 2480, 5, 0},  // domain fails at the point
      {"2:2480/5@fidonet", false, 2, 2480, 0, 0},    // ... or at the node
      {"2:2480/5.1.2", false, 2, 2480, 5, 0},        // "1.2" is no number
      {" 2:2480/5", true, 2, 2480, 5, 0},            // leading blank skipped
      {"2 :2480/5", false, 0, 0, 0, 0},              // trailing blank fails
      {"2:2480/5 ", false, 2, 2480, 0, 0},
      {"2:-1/5", true, 2, 65535, 5, 0},         // low 16 bits of -1
      {"+2:$9B0/$a", true, 2, 2480, 10, 0},     // sign and hexadecimal
      {"2:65536/1", true, 2, 0, 1, 0},          // fits 32 bits, low word kept
      {"2:123456789/1", true, 2, 52501, 1, 0},  // nine digits: 1883 * 65536 + 52501
      {"2:1234567890/1", true, 2, 722, 1, 0},   // ten: 18838 * 65536 + 722
      {"2:2480/5.007", true, 2, 2480, 5, 7},    // leading zeros
      {"2:2147483648/1", false, 2, 0, 0, 0},    // does not fit 32 bits
      {"2:-2147483648/1", true, 2, 0, 1, 0},
      {"2:24x0/5", false, 2, 0, 0, 0},
      {"2:$/5", false, 2, 0, 0, 0},
      {"2:-/5", false, 2, 0, 0, 0},
  };
  for (const ParseCase& c : cases) {
    FidoAddress address{9, 9, 9, 9};  // every word is written, success or not
    EXPECT_EQ(ParseFidoAddress(c.text, address), c.ok) << c.text;
    EXPECT_EQ(address.zone, c.zone) << c.text;
    EXPECT_EQ(address.net, c.net) << c.text;
    EXPECT_EQ(address.node, c.node) << c.text;
    EXPECT_EQ(address.point, c.point) << c.text;
  }
}

TEST(FidoAddress, NumberRuleAcceptsOnlyAWholeNumber) {
  struct Case {
    std::string text;
    bool ok;
    std::int32_t value;
  };
  const Case cases[] = {
      {"12", true, 12},
      {"  12", true, 12},
      {"-12", true, -12},
      {"+7", true, 7},
      {"$ff", true, 255},
      {"-$10", true, -16},
      {"2147483647", true, 2147483647},
      {"12 ", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"+-1", false, 0},
      {"$fg", false, 0},
      {"0x10", false, 0},
      {"1e3", false, 0},
      {"$", false, 0},
      {"2147483648", false, 0},
      {"$80000000", false, 0},
      // Digits alone, on both sides of nine of them, and a run that breaks off.
      {"007", true, 7},
      {"999999999", true, 999999999},
      {"1000000000", true, 1000000000},
      {"12a", false, 0},
      {"5-", false, 0},
  };
  for (const Case& c : cases) {
    std::int32_t value = 0;
    EXPECT_EQ(ReadTextNumber(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(FidoAddress, FormatsThreeAndFourParts) {
  EXPECT_EQ(FormatFidoAddress3D({2, 2480, 5, 1}).view(), "2:2480/5");
  EXPECT_EQ(FormatFidoAddress4D({2, 2480, 5, 1}).view(), "2:2480/5.1");
  EXPECT_EQ(FormatFidoAddress4D({2, 2480, 5, 0}).view(), "2:2480/5");
  EXPECT_EQ(FormatFidoAddress4D({65535, 65535, 65535, 65535}).view(), "65535:65535/65535.65535");
  EXPECT_EQ(FormatFidoAddress3D({0, 0, 0, 0}).view(), "0:0/0");
}

}  // namespace
}  // namespace quenlix

/*
 * Pins down the small text helpers byte by byte: searching, code page 437 upper-casing, comparing
 * without case, trimming, cutting, and turning numbers into text and back. Where a rule has many
 * cases, the test walks a table of inputs and expected results and streams the input into the
 * failure message, so a broken row names itself. The tests share no state, so each can run alone
 * and in any order.
 */
#include "base/text_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace quenlix {
namespace {

// The word-wise search finds what the library's find finds: every length
// across two words and a tail, the byte at every place or nowhere, with
// neighbours that differ from it in one bit, and a second hit behind the
// first.
TEST(FindChar, AgreesWithTheLibrarysFind) {
  // Besides two plain ASCII bytes these are the ends of the byte range, 0x00 and 0xFF, and 0x80,
  // which is negative where char is signed.
  for (const int sought : {int{':'}, int{'@'}, 0x00, 0x01, 0x80, 0xFF}) {
    const char c = static_cast<char>(sought);
    // For ':' (0x3A) the fillers are 0x3B, 0xBA and 0x45. Such near misses catch a search that
    // tests several bytes at once and lets a carry or a masked bit pass for a hit.
    for (const int flip : {0x01, 0x80, 0x7F}) {
      const char other = static_cast<char>(sought ^ flip);
      for (std::size_t length = 0; length <= 20; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {  // at == length: nowhere
          std::string text(length, other);
          if (at < length) text[at] = c;
          if (at + 2 < length) text[at + 2] = c;
          const std::string_view view(text);
          // With no hit, find returns npos, so FindChar must return the same value and not the
          // length.
          EXPECT_EQ(FindChar(view, c), view.find(c)) << sought << " " << flip << " " << length << " " << at;
        }
      }
    }
  }
}

TEST(UpperCase, AsciiLettersOnlyLoseBitFive) {
  EXPECT_EQ(UpperCase(std::string_view("abc xyz 123")).view(), "ABC XYZ 123");
  // Neighbours of the letter ranges stay: @ [ ` { ~ and the DEL byte.
  EXPECT_EQ(UpperCase(std::string_view("@[`{~\x7F")).view(), "@[`{~\x7F");
  EXPECT_EQ(UpperCase(std::string_view("")).view(), "");
  EXPECT_EQ(UpperCase(std::string_view("MiXeD aZ")).view(), "MIXED AZ");
}

// The table is one-way: 0x81 becomes 0x9A, while 0x9A itself stays, so upper-casing twice gives
// the same as once.
TEST(UpperCase, CodePage437TableForTheUpperHalf) {
  struct Case {
    unsigned char in, out;
  };
  const Case cases[] = {
      {0x81, 0x9A},
      {0x82, 0x90},
      {0x84, 0x8E},
      {0x86, 0x8F},
      {0x87, 0x80},
      {0x91, 0x92},
      {0x94, 0x99},
      {0xA4, 0xA5},
      // no upper-case form in the code page, or already upper case: unchanged
      {0x80, 0x80},
      {0x83, 0x83},
      {0x8E, 0x8E},
      {0x99, 0x99},
      {0xA0, 0xA0},
      {0xE1, 0xE1},
      {0xFF, 0xFF},
  };
  for (const Case& c : cases) {
    // Both sides are compared as unsigned char; where char is signed, 0x9A would otherwise be -102
    // and never equal 154.
    EXPECT_EQ(static_cast<unsigned char>(UpperCaseChar(static_cast<char>(c.in))), c.out)
        << "byte 0x" << std::hex << int(c.in);
  }
  // Every byte below 0x80 other than a-z maps to itself.
  for (int b = 0; b < 0x80; ++b) {
    char c = static_cast<char>(b);
    char expected = (b >= 'a' && b <= 'z') ? static_cast<char>(b - 32) : c;
    EXPECT_EQ(UpperCaseChar(c), expected) << b;
  }
  // The literals are split because a hex escape takes in all hex digits behind it: "\x81e" would
  // be read as one number too large for a char.
  EXPECT_EQ(UpperCase(std::string_view("Stra\x81"
                                       "e \x84\x94"))
                .view(),
            "STRA\x9A"
            "E \x8E\x99");
}

TEST(UpperCase, TemplateKeepsCapacityAndLength) {
  // The explicit length 5 keeps the zero byte and the 'z' behind it; built from a plain char
  // pointer, the text would end after "\x84xy".
  Text<5> t(std::string_view("\x84xy\x00z", 5));
  Text<5> u = UpperCase(t);
  EXPECT_EQ(u.view(), std::string_view("\x8EXY\x00Z", 5));
}

TEST(EqualIgnoringCase, ComparesTheUpperCasedBytes) {
  EXPECT_TRUE(EqualIgnoringCase("From", "FROM"));
  EXPECT_TRUE(EqualIgnoringCase("lpt1", "LPT1"));
  EXPECT_TRUE(EqualIgnoringCase("", ""));
  // 0x81 and 0x9A are the two cases of the same code page 437 letter.
  EXPECT_TRUE(EqualIgnoringCase("\x81", "\x9A"));
  // A trailing blank counts: texts of different length are never equal.
  EXPECT_FALSE(EqualIgnoringCase("CON", "CON "));
  EXPECT_FALSE(EqualIgnoringCase("COM", "CON"));
  // Bit 5 makes case only for letters: "@" is not "`".
  EXPECT_FALSE(EqualIgnoringCase("@", "`"));
}

TEST(TrimBlanks, RemovesOnlyBlanksAtBothEnds) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"  a b  ", "a b"}, {"\ta ", "\ta"}, {"a\t", "a\t"}, {"    ", ""}, {"", ""}, {"x", "x"}, {" x", "x"}, {"x ", "x"},
  };
  for (const Case& c : cases) {
    // The in-place form and the view form must agree on each row. Only the blank is trimmed, so a
    // tab stays and also shields what lies behind it.
    LineText t(c.in);
    TrimBlanks(t);
    EXPECT_EQ(t.view(), c.out) << '"' << c.in << '"';
    EXPECT_EQ(TrimBlanksView(c.in), c.out);
  }
}

// The index counts from 1, and a count that runs past the end is cut to what is there: index 4,
// count 9 on "ABCDE" removes "DE". Index 0, an index behind the last character or a count of 0
// leaves the text as it was.
TEST(DeleteChars, RulesOfIndexAndCount) {
  struct Case {
    std::size_t index, count;
    const char* out;
  };
  const Case cases[] = {
      {2, 2, "ADE"}, {4, 9, "ABC"},  {0, 1, "ABCDE"}, {6, 1, "ABCDE"}, {7, 1, "ABCDE"}, {1, 5, ""},
      {1, 4, "E"},   {5, 1, "ABCD"}, {3, 0, "ABCDE"}, {5, 0, "ABCDE"}, {4, 2, "ABC"},   {255, 255, "ABCDE"},
  };
  for (const Case& c : cases) {
    LineText t("ABCDE");
    DeleteChars(t, c.index, c.count);
    EXPECT_EQ(t.view(), c.out) << "index " << c.index << " count " << c.count;
  }
}

TEST(DeleteChars, LongTexts) {
  std::string s;
  for (int i = 0; i < 200; ++i) s += static_cast<char>('A' + i % 26);
  LineText t(s);
  // Removing the first character moves the other 199 bytes down by one, over themselves.
  DeleteChars(t, 1, 1);
  EXPECT_EQ(t.view(), s.substr(1));

  LineText full(std::string(255, 'x'));
  // at() counts from 0 and DeleteChars from 1, so at(254) and index 255 mean the same last byte.
  // The 'y' marks it: if another byte were cut, the 'y' would still be there.
  full.at(254) = 'y';
  DeleteChars(full, 255, 1);
  EXPECT_EQ(full.view(), std::string(254, 'x'));
  LineText full2(std::string(254, 'x') + "y");
  DeleteChars(full2, 256, 1);  // len + 1: nothing to cut
  EXPECT_EQ(full2.size(), 255u);
  DeleteChars(full2, 1, 254);
  EXPECT_EQ(full2.view(), "y");
}

TEST(NumberTexts, HexIsLowerCaseWithLeadingZeros) {
  EXPECT_EQ(HexWord(0).view(), "0000");
  EXPECT_EQ(HexWord(10).view(), "000a");
  EXPECT_EQ(HexWord(0xE9).view(), "00e9");
  EXPECT_EQ(HexWord(0xFFFF).view(), "ffff");
  EXPECT_EQ(HexWord(0x1234).view(), "1234");
  EXPECT_EQ(HexLong(0x1ABCD).view(), "0001abcd");
  EXPECT_EQ(HexLong(0).view(), "00000000");
  EXPECT_EQ(HexLong(0xFFFFFFFFu).view(), "ffffffff");
  EXPECT_EQ(HexLong(0xDEAD0001u).view(), "dead0001");
}

TEST(NumberTexts, ReadHexLongTakesOneToEightDigitsAndNothingElse) {
  struct Case {
    const char* text;
    bool ok;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"0001abcd", true, 0x1ABCDu},
      {"DEAD0001", true, 0xDEAD0001u},
      {"ffffffff", true, 0xFFFFFFFFu},
      {"7", true, 7u},
      {"", false, 0},
      {"123456789", false, 0},
      {" 12", false, 0},
      {"12g4", false, 0},
      {"$12", false, 0},
  };
  for (const Case& c : cases) {
    // The value starts as 0x55, which no row expects as a result, so the check below shows that a
    // refused text leaves the caller's variable untouched.
    std::uint32_t value = 0x55u;
    EXPECT_EQ(ReadHexLong(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 0x55u) << c.text;
  }
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('g'), -1);
}

TEST(NumberTexts, DecimalAndZeroPadded) {
  struct IntCase {
    std::int32_t value;
    const char* text;
  };
  // INT32_MIN is the edge: its magnitude 2147483648 does not fit an int32_t, so negating it in
  // that type would overflow.
  const IntCase ints[] = {
      {0, "0"},
      {7, "7"},
      {-1, "-1"},
      {1997, "1997"},
      {-305, "-305"},
      {2147483647, "2147483647"},
      {INT32_MIN, "-2147483648"},
  };
  for (const IntCase& c : ints) EXPECT_EQ(IntToText(c.value).view(), c.text) << c.value;

  struct PadCase {
    std::uint32_t value;
    std::size_t width;
    const char* text;
  };
  // The width is a minimum, not a limit: 123 at width 2 stays "123", and 0 at width 0 still gives
  // one digit. Width 11 goes past the ten digits of the largest value, so zeros must be added even
  // there.
  const PadCase pads[] = {
      {7, 2, "07"},
      {123, 2, "123"},
      {5, 4, "0005"},
      {0, 2, "00"},
      {1997, 4, "1997"},
      {59, 2, "59"},
      {0, 0, "0"},
      {4294967295u, 2, "4294967295"},
      {42, 11, "00000000042"},
  };
  for (const PadCase& c : pads) {
    EXPECT_EQ(ZeroPadded(c.value, c.width).view(), c.text) << c.value << " width " << c.width;
  }
}

}  // namespace
}  // namespace quenlix

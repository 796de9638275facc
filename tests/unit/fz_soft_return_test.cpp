// When a text declares its character set, read as the line scan reads the
// CHRS and CHARSET kludges.
#include "fido_to_zc/soft_return.h"

#include <gtest/gtest.h>

#include <string>

namespace quenlix {
namespace {

using namespace std::string_literals;

bool Declares(const std::string& text) {
  return DeclaresCharacterSet(reinterpret_cast<const std::uint8_t*>(text.data()),
                              static_cast<std::uint32_t>(text.size()));
}

TEST(SoftReturn, DeclaredCharacterSet) {
  struct Case {
    std::string text;
    bool declared;
  } cases[] = {
      {"", false},
      {"Hallo\r", false},
      {"\001CHRS: IBMPC 2\r", true},
      {"Text\r\001chrs: LATIN-1 2", true},  // any case, last line without CR
      {"\001CHARSET: X\r", true},
      {"\001CHRS X\r", true},                        // no colon
      {"\001CHRS:\r", false},                        // no value
      {"\001CHRS: \n\r", false},                     // nothing but the LF of a wrap
      {"\001CHRS: " + std::string(3, '\0'), false},  // only the zero bytes that pad the end
      {"\001CHRS: X\r\x01"
       "CHRS:\r",
       false},                         // the last one counts
      {"\r\n\0\001CHRS: X\r"s, true},  // LF and zero bytes at a line start are passed over
      {"\0\001CHRS: X"s, true},        // ... also before the first line
      {"\n\001CHRS: X\r", false},      // an LF that begins the text is part of line 1
      {"a\001CHRS: X\r", false},       // not at a line start
      {"a\x8D\001CHRS: X\r", false},   // 0x8D is no line end here
      {"\001CHRSET: X\r", false},
      {"\001CHRS: " + std::string(300, 'x'), true},
  };
  for (const Case& c : cases) EXPECT_EQ(Declares(c.text), c.declared) << c.text;
}

TEST(SoftReturn, ReplacedOnlyWithoutADeclaredSet) {
  std::string plain = "cos\x8D\r\x8D";
  ReplaceSoftReturns(reinterpret_cast<std::uint8_t*>(plain.data()), static_cast<std::uint32_t>(plain.size()));
  EXPECT_EQ(plain, "cos\r\r\r");
  std::string declared = "cos\x8D\r\001CHRS: CP850 2\r";
  const std::string before = declared;
  ReplaceSoftReturns(reinterpret_cast<std::uint8_t*>(declared.data()), static_cast<std::uint32_t>(declared.size()));
  EXPECT_EQ(declared, before);
}

}  // namespace
}  // namespace quenlix

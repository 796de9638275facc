// When a text declares its character set, read as the line scan reads the
// CHRS and CHARSET kludges.
#include "fido_to_zc/undeclared_soft_returns.h"
#include "formats/soft_return.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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
      {"a\r\0\n\001CHRS: X"s, true},          // behind a CR, with a zero byte and an LF passed over
      {"\001PID: a\001CHRS: X\r", false},     // inside another kludge line
      {"\001CHRS: X\r\n\001PID: a\r", true},  // the last CHRS counts, not the last kludge
  };
  for (const Case& c : cases) EXPECT_EQ(Declares(c.text), c.declared) << c.text;

  // A part of a text that begins behind a line end: a leading LF is passed
  // over as at any line start.
  const std::string part = "\n\001CHRS: X\r";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(part.data());
  const auto size = static_cast<std::uint32_t>(part.size());
  EXPECT_EQ(LastCharsetDeclaration(bytes, size, true), CharsetDeclaration::Value);
  EXPECT_EQ(LastCharsetDeclaration(bytes, size, false), CharsetDeclaration::None);
}

// 0x8D is a soft return in mail that declares no set, unless the set given
// for such mail (for all of it, or by area) is another than code page 437.
TEST(SoftReturn, ReplacedWhereTheSetInForceIsCodePage437) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> undeclared;  // pattern, set
    std::string text;
    bool replaced;
  } cases[] = {
      {{}, "cos\x8D\r\x8D", true},
      {{}, "cos\x8D\r\001CHRS: CP850 2\r", false},
      {{}, "cos\x8D\r\001CHRS: IBMPC 2\r", false},  // a declared set keeps it, whichever
      {{{"", "CP866"}}, "\x8D\xA0\r", false},
      {{{"", "FIDO7"}}, "\x8D\xA0\r", false},
      {{{"", "CP437"}}, "cos\x8D", true},
      {{{"", "IBMPC"}}, "cos\x8D", true},
      {{{"", ""}}, "cos\x8D", true},  // NONE
      // By area: the first entry that matches, an entry without a pattern
      // for all mail; netmail has no area.
      {{{"RU.*", "CP866"}}, "AREA:ru.fido.news\r\x8D\xA0\r", false},
      {{{"RU.*", "CP866"}}, "\rAREA:RU.X\r\x8D\xA0\r", false},  // behind an empty line 1
      {{{"RU.*", "CP866"}},
       "\x01"
       "AREA: RU.X \r\x8D\xA0\r",
       false},  // kludge form, blanks
      {{{"RU.*", "CP866"}}, "AREA:DE.TALK\rcos\x8D", true},
      {{{"RU.*", "CP866"}}, "Hallo\rcos\x8D", true},
      {{{"RU.*", "CP866"}}, "\n\nAREA:RU.X\rcos\x8D", true},  // an LF that begins the text belongs to line 1
      {{{"R?.FIDO", "CP866"}}, "AREA:RU.FIDO\r\x8D", false},
      {{{"DE.*", ""}, {"", "CP866"}}, "AREA:DE.TALK\rcos\x8D", true},
      {{{"DE.*", ""}, {"", "CP866"}}, "Netmail\r\x8D\xA0", false},
      {{{"*", "CP866"}}, "Netmail\rcos\x8D", true},
  };
  for (const Case& c : cases) {
    Settings settings;
    for (const auto& [pattern, set] : c.undeclared) {
      UndeclaredCharset entry;
      entry.areaPattern = std::string_view(pattern);
      entry.charset = std::string_view(set);
      settings.undeclaredCharsets.push_back(entry);
    }
    std::string text = c.text;
    ReplaceSoftReturns(settings, reinterpret_cast<std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
    std::string expected = c.text;
    if (c.replaced) {
      for (char& b : expected) {
        if (b == '\x8D') b = '\r';
      }
    }
    EXPECT_EQ(text, expected) << c.text;
  }
}

}  // namespace
}  // namespace quenlix

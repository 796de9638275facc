#include "fido_to_zc/charset/transliteration.h"

#include <array>
#include <string_view>

namespace quenlix {

namespace {

// ICAO Doc 9303, capitals U+0400 to U+042F; the small letters U+0430 to
// U+044F are those of U+0410 to U+042F, U+0450 to U+045F those of U+0400 to
// U+040F. U+0400 and U+040D (E and I with grave) are not in the scheme and
// lose their accent. The rows are those of the code chart.
// clang-format off
constexpr std::array<std::string_view, 48> kCyrillic = {
    "E",  "E", "D",  "G",  "IE", "DZ", "I",  "I",    "J",  "LJ", "NJ", "C", "K", "I",  "U",  "DZ",  // 0400
    "A",  "B", "V",  "G",  "D",  "E",  "ZH", "Z",    "I",  "I",  "K",  "L", "M", "N",  "O",  "P",   // 0410
    "R",  "S", "T",  "U",  "F",  "KH", "TS", "CH",   "SH", "SHCH", "IE", "Y", "", "E",  "IU", "IA",  // 0420
};
// clang-format on

// ISO 843, capitals U+0391 to U+03A9; the small letters U+03B1 to U+03C9
// follow the same order, final sigma (U+03C2) in the place that has no
// capital (U+03A2).
constexpr std::array<std::string_view, 25> kGreek = {
    "A", "V", "G", "D", "E", "Z", "I", "TH", "I", "K",  "L",  "M", "N",
    "X", "O", "P", "R", "S", "S", "T", "Y",  "F", "CH", "PS", "O",
};

constexpr std::uint32_t kSmallAlpha = 0x03B1;
constexpr std::uint32_t kCapitalAlpha = 0x0391;

bool IsCapitalLetter(std::uint32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x0400 && c <= 0x042F) ||
         c == 0x0490 || (c >= 0x0391 && c <= 0x03A9) || c == 0x0386 || (c >= 0x0388 && c <= 0x038F) || c == 0x03AA ||
         c == 0x03AB;
}

bool IsLetter(std::uint32_t c) {
  return IsCapitalLetter(c) || (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) ||
         (c >= 0x0100 && c <= 0x017F) || (c >= 0x0430 && c <= 0x045F) || c == 0x0491 || c == 0x0390 ||
         (c >= 0x03AC && c <= 0x03CE);
}

// Greek small plain letter of c, whatever its case; 0 for a non-Greek c.
std::uint32_t GreekSmall(std::uint32_t c) {
  c = GreekPlainLetter(c);
  if (c >= kCapitalAlpha && c <= 0x03A9) return c - kCapitalAlpha + kSmallAlpha;
  if (c >= kSmallAlpha && c <= 0x03C9) return c;
  return 0;
}

// The form as the letter's case and its neighbours ask for it.
void WriteInCase(std::string_view upper, bool capital, std::uint32_t previous, std::uint32_t next, Text<8>& latin) {
  latin.clear();
  const bool wordOfCapitals = IsCapitalLetter(next) || (!IsLetter(next) && IsCapitalLetter(previous));
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const bool keep = capital && (i == 0 || wordOfCapitals);
    latin += keep ? upper[i] : static_cast<char>(upper[i] | 0x20);
  }
}

bool TransliterateGreek(std::uint32_t c, std::uint32_t previous, std::uint32_t next, Text<8>& latin) {
  const std::uint32_t small = GreekSmall(c);
  if (small == 0) return false;
  const bool capital = IsCapitalLetter(c);
  std::string_view form = kGreek[small - kSmallAlpha];
  if (small == 0x03B3) {  // gamma
    const std::uint32_t following = GreekSmall(next);
    if (following == 0x03B3 || following == 0x03BA || following == 0x03BE || following == 0x03C7) form = "N";
  }
  // Upsilon in the diphthongs; a dialytika says it is none.
  const bool dialytika = c == 0x03AB || c == 0x03CB || c == 0x03B0;
  if (small == 0x03C5 && !dialytika) {
    const std::uint32_t before = GreekSmall(previous);
    if (before == 0x03B1 || before == 0x03B5 || before == 0x03B7 || before == 0x03BF || before == 0x03C9) {
      form = "U";
    }
  }
  WriteInCase(form, capital, previous, next, latin);
  return true;
}

}  // namespace

std::uint32_t GreekPlainLetter(std::uint32_t c) {
  switch (c) {
    case 0x0386: return 0x0391;
    case 0x0388: return 0x0395;
    case 0x0389: return 0x0397;
    case 0x038A: return 0x0399;
    case 0x038C: return 0x039F;
    case 0x038E: return 0x03A5;
    case 0x038F: return 0x03A9;
    case 0x0390: return 0x03B9;
    case 0x03AA: return 0x0399;
    case 0x03AB: return 0x03A5;
    case 0x03AC: return 0x03B1;
    case 0x03AD: return 0x03B5;
    case 0x03AE: return 0x03B7;
    case 0x03AF: return 0x03B9;
    case 0x03B0: return 0x03C5;
    case 0x03CA: return 0x03B9;
    case 0x03CB: return 0x03C5;
    case 0x03CC: return 0x03BF;
    case 0x03CD: return 0x03C5;
    case 0x03CE: return 0x03C9;
    default: return c;
  }
}

bool IsGreekLetter(std::uint32_t c) {
  return c == 0x0386 || (c >= 0x0388 && c <= 0x038A) || c == 0x038C || (c >= 0x038E && c <= 0x03CE && c != 0x03A2);
}

bool TransliterateLetter(std::uint32_t c, std::uint32_t previous, std::uint32_t next, Text<8>& latin) {
  latin.clear();
  if (c == 0x0490 || c == 0x0491) {
    WriteInCase("G", c == 0x0490, previous, next, latin);
    return true;
  }
  if (c >= 0x0400 && c <= 0x045F) {
    std::size_t index = c - 0x0400;
    if (c >= 0x0450) {
      index = c - 0x0450;
    } else if (c >= 0x0430) {
      index = c - 0x0430 + 0x10;
    }
    WriteInCase(kCyrillic[index], c <= 0x042F, previous, next, latin);
    return true;
  }
  if (IsGreekLetter(c)) return TransliterateGreek(c, previous, next, latin);
  return false;
}

}  // namespace quenlix

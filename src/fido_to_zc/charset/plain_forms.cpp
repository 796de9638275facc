#include "fido_to_zc/charset/plain_forms.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quenlix {

namespace {

struct Form {
  std::uint32_t codePoint;
  std::string_view text;
};

// Forms of single characters, in code point order. A form may hold bytes of
// code page 437 itself where the code page has the same sign under another
// code point (the ohm sign is the Omega, the n-ary sum the Sigma). The
// tables keep their rows by hand, in the order of the code points.
// clang-format off
constexpr Form kForms[] = {
    // Latin-1 Supplement: what code page 437 lacks of it.
    {0x00A4, "*"}, {0x00A6, "|"}, {0x00A7, "S"}, {0x00A8, "\""}, {0x00A9, "(C)"}, {0x00AD, ""},
    {0x00AE, "(R)"}, {0x00AF, "-"}, {0x00B3, "3"}, {0x00B4, "'"}, {0x00B6, "P"}, {0x00B8, ","},
    {0x00B9, "1"}, {0x00BE, "3/4"}, {0x00C0, "A"}, {0x00C1, "A"}, {0x00C2, "A"}, {0x00C3, "A"},
    {0x00C8, "E"}, {0x00CA, "E"}, {0x00CB, "E"}, {0x00CC, "I"}, {0x00CD, "I"}, {0x00CE, "I"},
    {0x00CF, "I"}, {0x00D0, "D"}, {0x00D2, "O"}, {0x00D3, "O"}, {0x00D4, "O"}, {0x00D5, "O"},
    {0x00D7, "x"}, {0x00D8, "O"}, {0x00D9, "U"}, {0x00DA, "U"}, {0x00DB, "U"}, {0x00DD, "Y"},
    {0x00DE, "Th"}, {0x00E3, "a"}, {0x00F0, "d"}, {0x00F5, "o"}, {0x00F8, "o"}, {0x00FD, "y"},
    {0x00FE, "th"},
    // Latin Extended-B: the letters of living languages (Azeri, Romanian,
    // Vietnamese, the digraphs of Serbo-Croatian, pinyin tones).
    {0x018F, "E"}, {0x01A0, "O"}, {0x01A1, "o"}, {0x01AF, "U"}, {0x01B0, "u"}, {0x01B5, "Z"},
    {0x01B6, "z"}, {0x01C4, "DZ"}, {0x01C5, "Dz"}, {0x01C6, "dz"}, {0x01C7, "LJ"}, {0x01C8, "Lj"},
    {0x01C9, "lj"}, {0x01CA, "NJ"}, {0x01CB, "Nj"}, {0x01CC, "nj"}, {0x01CD, "A"}, {0x01CE, "a"},
    {0x01CF, "I"}, {0x01D0, "i"}, {0x01D1, "O"}, {0x01D2, "o"}, {0x01D3, "U"}, {0x01D4, "u"},
    {0x01D5, "U"}, {0x01D6, "u"}, {0x01D7, "U"}, {0x01D8, "u"}, {0x01D9, "U"}, {0x01DA, "u"},
    {0x01DB, "U"}, {0x01DC, "u"}, {0x01DD, "e"}, {0x01E6, "G"}, {0x01E7, "g"}, {0x01E8, "K"},
    {0x01E9, "k"}, {0x01EA, "O"}, {0x01EB, "o"}, {0x01F0, "j"}, {0x01F4, "G"}, {0x01F5, "g"},
    {0x01F8, "N"}, {0x01F9, "n"}, {0x01FA, "A"}, {0x01FB, "a"}, {0x01FC, "AE"}, {0x01FD, "ae"},
    {0x01FE, "O"}, {0x01FF, "o"}, {0x0218, "S"}, {0x0219, "s"}, {0x021A, "T"}, {0x021B, "t"},
    {0x0259, "e"},
    // Spacing modifier letters: accents standing alone.
    {0x02B9, "'"}, {0x02BA, "\""}, {0x02BB, "'"}, {0x02BC, "'"}, {0x02BD, "'"}, {0x02C6, "^"},
    {0x02C7, "^"}, {0x02C8, "'"}, {0x02CB, "`"}, {0x02CC, ","}, {0x02D0, ":"}, {0x02D8, "^"},
    {0x02D9, "."}, {0x02DA, "\xF8"}, {0x02DB, ","}, {0x02DC, "~"}, {0x02DD, "\""},
    // Greek punctuation.
    {0x037E, ";"}, {0x0387, "\xFA"},
    // General punctuation.
    {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2013, "-"}, {0x2014, "--"}, {0x2015, "--"},
    {0x2016, "||"}, {0x2017, "_"}, {0x2018, "'"}, {0x2019, "'"}, {0x201A, ","}, {0x201B, "'"},
    {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""}, {0x2020, "+"}, {0x2021, "+"},
    {0x2022, "*"}, {0x2023, ">"}, {0x2024, "."}, {0x2025, ".."}, {0x2026, "..."}, {0x2027, "-"},
    {0x2028, " "}, {0x2029, " "}, {0x202A, ""}, {0x202B, ""}, {0x202C, ""}, {0x202D, ""},
    {0x202E, ""}, {0x202F, " "}, {0x2030, "o/oo"}, {0x2031, "o/ooo"}, {0x2032, "'"}, {0x2033, "\""},
    {0x2034, "'''"}, {0x2035, "`"}, {0x2036, "``"}, {0x2037, "```"}, {0x2039, "<"}, {0x203A, ">"},
    {0x203C, "!!"}, {0x203D, "?!"}, {0x2044, "/"}, {0x2047, "??"}, {0x2048, "?!"}, {0x2049, "!?"},
    {0x204E, "*"}, {0x2052, "%"}, {0x205F, " "}, {0x2060, ""}, {0x2061, ""}, {0x2062, ""},
    {0x2063, ""}, {0x2064, ""}, {0x2066, ""}, {0x2067, ""}, {0x2068, ""}, {0x2069, ""},
    // Superscripts and subscripts (the superscript n is in code page 437).
    {0x2070, "0"}, {0x2071, "i"}, {0x2074, "4"}, {0x2075, "5"}, {0x2076, "6"}, {0x2077, "7"},
    {0x2078, "8"}, {0x2079, "9"}, {0x207A, "+"}, {0x207B, "-"}, {0x207C, "="}, {0x207D, "("},
    {0x207E, ")"}, {0x2080, "0"}, {0x2081, "1"}, {0x2082, "2"}, {0x2083, "3"}, {0x2084, "4"},
    {0x2085, "5"}, {0x2086, "6"}, {0x2087, "7"}, {0x2088, "8"}, {0x2089, "9"}, {0x208A, "+"},
    {0x208B, "-"}, {0x208C, "="}, {0x208D, "("}, {0x208E, ")"},
    // Currency signs: their ISO 4217 codes.
    {0x20A6, "NGN"}, {0x20A9, "KRW"}, {0x20AA, "ILS"}, {0x20AB, "VND"}, {0x20AC, "EUR"},
    {0x20AD, "LAK"}, {0x20AE, "MNT"}, {0x20B1, "PHP"}, {0x20B4, "UAH"}, {0x20B9, "INR"},
    {0x20BA, "TRY"}, {0x20BD, "RUB"},
    // Letterlike symbols and number forms.
    {0x2103, "\xF8" "C"}, {0x2109, "\xF8" "F"}, {0x2113, "l"}, {0x2116, "No"}, {0x2117, "(P)"},
    {0x2120, "SM"}, {0x2122, "TM"}, {0x2126, "\xEA"}, {0x212A, "K"}, {0x212B, "\x8F"}, {0x212E, "e"},
    {0x2150, "1/7"}, {0x2151, "1/9"}, {0x2152, "1/10"}, {0x2153, "1/3"}, {0x2154, "2/3"},
    {0x2155, "1/5"}, {0x2156, "2/5"}, {0x2157, "3/5"}, {0x2158, "4/5"}, {0x2159, "1/6"},
    {0x215A, "5/6"}, {0x215B, "1/8"}, {0x215C, "3/8"}, {0x215D, "5/8"}, {0x215E, "7/8"},
    {0x2160, "I"}, {0x2161, "II"}, {0x2162, "III"}, {0x2163, "IV"}, {0x2164, "V"}, {0x2165, "VI"},
    {0x2166, "VII"}, {0x2167, "VIII"}, {0x2168, "IX"}, {0x2169, "X"}, {0x216A, "XI"}, {0x216B, "XII"},
    {0x2170, "i"}, {0x2171, "ii"}, {0x2172, "iii"}, {0x2173, "iv"}, {0x2174, "v"}, {0x2175, "vi"},
    {0x2176, "vii"}, {0x2177, "viii"}, {0x2178, "ix"}, {0x2179, "x"}, {0x217A, "xi"}, {0x217B, "xii"},
    // Arrows and mathematical operators.
    {0x2190, "<-"}, {0x2191, "^"}, {0x2192, "->"}, {0x2193, "v"}, {0x2194, "<->"}, {0x21D0, "<="},
    {0x21D2, "=>"}, {0x21D4, "<=>"}, {0x2202, "d"}, {0x2206, "D"}, {0x220F, "P"}, {0x2211, "\xE4"},
    {0x2212, "-"}, {0x2215, "/"}, {0x2216, "\\"}, {0x2217, "*"}, {0x2218, "o"}, {0x2223, "|"},
    {0x2225, "||"}, {0x222B, "S"}, {0x223C, "~"}, {0x2243, "~"}, {0x2245, "~="}, {0x2260, "!="},
    {0x226A, "<<"}, {0x226B, ">>"}, {0x22C5, "\xFA"}, {0x22EF, "..."},
    // Box drawing: dashed, heavy and rounded lines as the light ones.
    {0x2501, "\xC4"}, {0x2503, "\xB3"}, {0x2504, "-"}, {0x2505, "-"}, {0x2506, "|"}, {0x2507, "|"},
    {0x2508, "-"}, {0x2509, "-"}, {0x250A, "|"}, {0x250B, "|"}, {0x250F, "\xDA"}, {0x2513, "\xBF"},
    {0x2517, "\xC0"}, {0x251B, "\xD9"}, {0x2523, "\xC3"}, {0x252B, "\xB4"}, {0x2533, "\xC2"},
    {0x253B, "\xC1"}, {0x254B, "\xC5"}, {0x254C, "-"}, {0x254D, "-"}, {0x254E, "|"}, {0x254F, "|"},
    {0x256D, "\xDA"}, {0x256E, "\xBF"}, {0x256F, "\xD9"}, {0x2570, "\xC0"}, {0x2574, "\xC4"},
    {0x2575, "\xB3"}, {0x2576, "\xC4"}, {0x2577, "\xB3"},
    // Geometric shapes and stars.
    {0x25AA, "\xFE"}, {0x25B2, "^"}, {0x25B6, ">"}, {0x25BA, ">"}, {0x25BC, "v"}, {0x25C0, "<"},
    {0x25C4, "<"}, {0x25CA, "<>"}, {0x25CB, "o"}, {0x25CF, "*"}, {0x25E6, "o"}, {0x2605, "*"},
    {0x2606, "*"},
    // Ideographic space; ligatures; the byte order mark; the replacement
    // character, which already stands for a character lost on the way.
    {0x3000, " "}, {0xFB00, "ff"}, {0xFB01, "fi"}, {0xFB02, "fl"}, {0xFB03, "ffi"}, {0xFB04, "ffl"},
    {0xFB05, "st"}, {0xFB06, "st"}, {0xFEFF, ""}, {0xFFFD, "?"},
};
// clang-format on

constexpr bool InCodePointOrder() {
  for (std::size_t i = 1; i < std::size(kForms); ++i) {
    if (kForms[i - 1].codePoint >= kForms[i].codePoint) return false;
  }
  return true;
}
static_assert(InCodePointOrder(), "the forms are searched by halves");

// Latin Extended-A, U+0100 to U+017F, two characters a row: every letter
// without its accent, the ligatures spelt out.
// clang-format off
constexpr std::array<std::string_view, 128> kLatinExtendedA = {
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",    // 0100
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",    // 0110
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",    // 0120
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",  // 0130
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "'n", "N", "n", "O", "o", "O", "o",   // 0140
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",  // 0150
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",    // 0160
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",    // 0170
};
// clang-format on

// Vietnamese letters of Latin Extended Additional, U+1EA0 to U+1EF9, come in
// pairs of capital and small letter: the base letter of each run of pairs.
struct PairRun {
  std::uint32_t first;
  std::uint32_t last;
  char capital;
};
constexpr PairRun kVietnamese[] = {
    {0x1EA0, 0x1EB7, 'A'}, {0x1EB8, 0x1EC7, 'E'}, {0x1EC8, 0x1ECB, 'I'},
    {0x1ECC, 0x1EE3, 'O'}, {0x1EE4, 0x1EF1, 'U'}, {0x1EF2, 0x1EF9, 'Y'},
};

constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kSmall = "abcdefghijklmnopqrstuvwxyz";
// Every printable ASCII character once, for the full-width forms.
constexpr std::string_view kPrintable =
    "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

bool IsInvisible(std::uint32_t c) {
  return (c >= 0x0300 && c <= 0x036F) ||  // combining diacritical marks
         (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F) ||                                  // more combining marks
         (c >= 0x200B && c <= 0x200F) ||                                  // zero-width space, joiners, direction marks
         (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);  // variation selectors
}

}  // namespace

bool PlainForm(std::uint32_t c, std::string_view& form) {
  if (IsInvisible(c)) {
    form = {};
    return true;
  }
  if (c >= 0x2000 && c <= 0x200A) {  // the spaces of typesetting
    form = " ";
    return true;
  }
  if (c >= 0x0100 && c <= 0x017F) {
    form = kLatinExtendedA[c - 0x0100];
    return true;
  }
  for (const PairRun& run : kVietnamese) {
    if (c < run.first || c > run.last) continue;
    const std::size_t letter = static_cast<std::size_t>(run.capital - 'A');
    form = (c - run.first) % 2 == 0 ? kCapitals.substr(letter, 1) : kSmall.substr(letter, 1);
    return true;
  }
  if (c >= 0xFF01 && c <= 0xFF5E) {  // full-width ASCII
    form = kPrintable.substr(c - 0xFF01, 1);
    return true;
  }
  const Form* end = std::end(kForms);
  const Form* found =
      std::lower_bound(std::begin(kForms), end, c, [](const Form& f, std::uint32_t v) { return f.codePoint < v; });
  if (found == end || found->codePoint != c) return false;
  form = found->text;
  return true;
}

}  // namespace quenlix

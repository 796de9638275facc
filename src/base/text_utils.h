// Text and number utilities that every subsystem uses, with their exact
// rules: upper-casing with the code page 437 table, trimming, deleting a run
// of characters, C strings, and the fixed number formats of the run log and
// the message headers.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/text.h"

namespace quenlix {

namespace text_utils_detail {
// The upper case of every byte value, as UpperCaseChar describes it.
constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<unsigned char>(i);
  for (std::size_t c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c & ~0x20u);
  // The file-name upper-case table of code page 437 as DOS gives it for the
  // German country setting: the accented lower-case letters that have an
  // upper-case form in the code page map to it.
  table[0x81] = 0x9A;  // u umlaut
  table[0x82] = 0x90;  // e acute
  table[0x84] = 0x8E;  // a umlaut
  table[0x86] = 0x8F;  // a ring
  table[0x87] = 0x80;  // c cedilla
  table[0x91] = 0x92;  // ae
  table[0x94] = 0x99;  // o umlaut
  table[0xA4] = 0xA5;  // n tilde
  return table;
}
inline constexpr std::array<unsigned char, 256> kUpperTable = MakeUpperTable();
}  // namespace text_utils_detail

// Upper case of one byte: a-z lose bit 5, bytes from 0x80 on go through the
// code page 437 table (0x81->0x9A, 0x82->0x90, 0x84->0x8E, 0x86->0x8F,
// 0x87->0x80, 0x91->0x92, 0x94->0x99, 0xA4->0xA5), every other byte stays.
// Inline and by one table: keywords and names are compared byte by byte.
inline char UpperCaseChar(char c) {
  return static_cast<char>(text_utils_detail::kUpperTable[static_cast<unsigned char>(c)]);
}

// Whether two texts are equal once both are upper-cased byte by byte as
// UpperCaseChar does it (no copy; for keywords and fixed names).
inline bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperCaseChar(a[i]) != UpperCaseChar(b[i])) return false;
  }
  return true;
}

// Upper-cases n bytes in place (no allocation; for hot paths).
void UpperCaseInPlace(char* bytes, std::size_t n);

// text.find(c) for the short texts of header lines and addresses, where
// the call into the library costs more than the search (and its size
// branches mispredict). Eight bytes at a time in one 64-bit word while
// eight remain, then byte by byte.
inline std::size_t FindChar(std::string_view text, char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
  std::size_t i = 0;
  // The word's lowest byte must be the first in memory for the mask below.
  for (; std::endian::native == std::endian::little && i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    word ^= pattern;  // a zero byte where c stands
    // The lowest byte of the mask is exact: only bytes above a zero byte
    // can be marked without being zero themselves.
    const std::uint64_t zeros = (word - kOnes) & ~word & kHighs;
    if (zeros != 0) return i + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
  }
  for (; i < text.size(); ++i) {
    if (text[i] == c) return i;
  }
  return std::string_view::npos;
}

// The upper-cased copy of a text; always the same length.
template <std::size_t N>
Text<N> UpperCase(const Text<N>& text) {
  Text<N> result = text;
  UpperCaseInPlace(result.data(), result.size());
  return result;
}
LineText UpperCase(std::string_view text);

// Whether text, in any case, is upper (written upper-cased): what comparing
// UpperCase(text) would say, without making the copy. Most texts come as
// they are written, so a byte is upper-cased only when it differs.
inline bool IsUpperCaseOf(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != upper[i] && UpperCaseChar(text[i]) != upper[i]) return false;
  }
  return true;
}

// Removes leading and trailing blanks (0x20 only, not tabs).
template <std::size_t N>
void TrimBlanks(Text<N>& text);
std::string_view TrimBlanksView(std::string_view text);

// Deletes count characters from the 1-based index on. Index 0 or beyond
// length + 1 leaves the text; a count that reaches past the end cuts the text
// to index - 1 characters.
template <std::size_t N>
void DeleteChars(Text<N>& text, std::size_t index, std::size_t count);

// Four / eight lower-case hexadecimal digits, most significant first.
Text<4> HexWord(std::uint16_t value);
Text<8> HexLong(std::uint32_t value);

// The value of one hexadecimal digit (0-9, A-F, a-f); -1 for any other byte.
int HexDigitValue(char c);

// Reads 1 to 8 hexadecimal digits (either case) and nothing else, the way a
// message identifier's serial is written; false, value unchanged, otherwise.
bool ReadHexLong(std::string_view text, std::uint32_t& value);

// Decimal, no leading zeros, '-' for negative values.
Text<11> IntToText(std::int32_t value);

// Decimal of a non-negative value with leading zeros up to width; never cut.
Text<11> ZeroPadded(std::uint32_t value, std::size_t width);

// Appends ZeroPadded(value, Width) to text; the widths of dates (2 and 4)
// go without a text in between: every message has a dozen such fields.
template <std::size_t Width, std::size_t N>
void AppendZeroPadded(Text<N>& text, std::uint32_t value);

// ---- template definitions ----

template <std::size_t N>
void TrimBlanks(Text<N>& text) {
  std::string_view trimmed = TrimBlanksView(text.view());
  text.assign(trimmed);  // assign uses memmove: source may overlap
}

template <std::size_t N>
void DeleteChars(Text<N>& text, std::size_t index, std::size_t count) {
  std::size_t len = text.size();
  if (index == 0 || index > len + 1) return;
  std::size_t tail = len - index + 1;
  if (tail <= count) {
    text.truncate(index - 1);
    return;
  }
  std::string_view v = text.view();
  Text<N> result(v.substr(0, index - 1));
  result.append(v.substr(index - 1 + count));
  text = result;
}

template <std::size_t Width, std::size_t N>
void AppendZeroPadded(Text<N>& text, std::uint32_t value) {
  static_assert(Width >= 1 && Width <= 4, "the short form is for the widths of dates");
  static constexpr std::uint32_t kLimit[] = {1, 10, 100, 1000, 10000};
  if (value >= kLimit[Width]) {
    text += ZeroPadded(value, Width);
    return;
  }
  char digits[Width];
  for (std::size_t i = Width; i-- > 0;) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  text.append(std::string_view(digits, Width));
}

}  // namespace quenlix

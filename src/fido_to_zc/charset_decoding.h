// Built-in decoding of the character sets that mail of today declares, into
// code page 437, for messages whose set no table of QUENLIX.XLT serves.
//
// The bytes are decoded by the C library's iconv: it knows every one of these
// sets, and UTF-8 validity with it. What iconv does not give is the way into
// code page 437 for what the code page lacks: its transliteration depends on
// the locale, and it has no plain forms for most of it. That part is our own
// (plain_forms.h, transliteration.h), the same on every system.
#pragma once

#include <iconv.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/input_block.h"

namespace quenlix {

enum class BuiltInCharset : std::uint8_t {
  None,
  Utf8,
  Latin1,
  Latin9,
  Cp850,
  Cp852,
  Cp866,
  Cp1251,
  Cp1252,
  Koi8R,
  Mac,
};
inline constexpr std::size_t kBuiltInCharsetCount = 11;

// The built-in set that a CHRS or CHARSET value names by its FTS-5003
// identifier, the value's first word compared without regard to case:
// UTF-8; LATIN-1 or ISO-8859-1; LATIN-9 or ISO-8859-15; CP850; CP852; CP866;
// CP1251; CP1252; KOI8-R; MAC (Macintosh Roman). The level behind it is not
// looked at. None for any other name, the host's own set (IBMPC, CP437,
// ASCII) included.
BuiltInCharset BuiltInCharsetOf(std::string_view declared);

class CharsetDecoder {
 public:
  // The longest text Decode takes: a message text that fits into the
  // message buffer.
  static constexpr std::size_t kMaxInput = kInputBlockSize;
  // Decode writes at most this many bytes for each byte it takes ("<U+0085>"
  // for a control character of Latin-1); UTF-8 gives at most four.
  static constexpr std::size_t kMaxGrowth = 8;

  CharsetDecoder();
  ~CharsetDecoder();
  CharsetDecoder(const CharsetDecoder&) = delete;
  CharsetDecoder& operator=(const CharsetDecoder&) = delete;

  // True when set can be decoded on this system: iconv knows it and code
  // page 437. Opens what set needs on its first use and keeps it for the run;
  // never for None.
  bool Available(BuiltInCharset set);

  // Decodes text, in set, into code page 437. A character the code page has
  // becomes its byte; one it lacks its transliteration or its nearest plain
  // form; one without any plain form (an emoji, a script with no Latin
  // form here) "<U+" and its code point in hexadecimal, at least four
  // digits, and ">", so nothing is lost without a trace. A byte that is not
  // valid UTF-8, or that the set does not define, is kept as it came.
  // Writes at most capacity bytes to out (null when capacity is 0) and
  // returns the length of the whole decoded text, which may be more.
  // REQUIRES: Available(set); text.size() <= kMaxInput.
  std::size_t Decode(BuiltInCharset set, std::string_view text, std::uint8_t* out, std::size_t capacity);

 private:
  enum class Opened : std::uint8_t { NotYet, Yes, No };

  bool OpenCodePage437();
  bool OpenSet(BuiltInCharset set);
  std::size_t Utf8CodePoints(std::string_view text);

  Opened codePage437_ = Opened::NotYet;
  // The code page 437 byte of each code point up to the last one it has
  // (U+25A0); 0 where it has none.
  std::array<std::uint8_t, 0x25A1> fromUnicode_{};
  std::array<Opened, kBuiltInCharsetCount> opened_{};
  iconv_t utf8_;  // (iconv_t)-1 until opened
  // The code points of the bytes 0x80 to 0xFF of each single-byte set.
  std::array<std::array<std::uint32_t, 128>, kBuiltInCharsetCount> upperHalf_{};
  // The code points of the text being decoded; reserved on first use.
  std::vector<std::uint32_t> codePoints_;
};

// The work area of the built-in decoding, reserved once for the run: the
// decoder, and the decoded lines of one message, which may be longer than
// they came.
struct CharsetDecoding {
  static constexpr std::size_t kTextSize = CharsetDecoder::kMaxGrowth * (kInputBlockSize + 1);

  CharsetDecoder decoder;
  std::vector<std::uint8_t> text;  // kTextSize bytes, reserved on first use
};

}  // namespace quenlix

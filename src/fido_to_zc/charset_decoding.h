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
  friend class CharsetStream;
  enum class Opened : std::uint8_t { NotYet, Yes, No };
  class Sink;

  bool OpenCodePage437();
  bool OpenSet(BuiltInCharset set);
  // The code points of text, in set, into codePoints_ from index at on;
  // returns the index behind the last. holdCutEnd: a UTF-8 sequence that
  // the end of text cuts off is left out and its length put in held (a
  // piece of a longer text, whose next piece brings its rest); else it is
  // kept byte by byte, as any byte that is no valid UTF-8.
  std::size_t CodePoints(BuiltInCharset set, std::string_view text, std::size_t at, bool holdCutEnd, std::size_t& held);
  std::size_t Utf8CodePoints(std::string_view text, std::size_t at, bool holdCutEnd, std::size_t& held);
  // Writes the code points from to to - 1 in code page 437; the neighbours
  // of each are those of codePoints_ below count (0 beyond).
  void PutCodePoints(std::size_t from, std::size_t to, std::size_t count, Sink& sink) const;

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

// The built-in decoding of a text that comes in pieces (the part of a long
// text that is streamed from the packet), with the bytes Decode gives for
// the whole text: a UTF-8 sequence cut between two pieces is held back
// until its rest comes, and the last character of a piece waits for the one
// behind it, which its transliteration may depend on. It uses the code
// point area of the decoder, which must not decode anything else meanwhile.
class CharsetStream {
 public:
  // The most bytes one Feed takes.
  static constexpr std::size_t kMaxPiece = 4096;
  // The room out must have in Feed and Flush: what a piece decodes to, with
  // the character held back from the piece before and a cut sequence.
  static constexpr std::size_t kMaxOutput = CharsetDecoder::kMaxGrowth * (kMaxPiece + 8);

  // REQUIRES: decoder.Available(set).
  CharsetStream(CharsetDecoder& decoder, BuiltInCharset set) : decoder_(decoder), set_(set) {}

  // Decodes the n bytes that follow those fed before; writes to out what is
  // decoded of the text so far and returns its length.
  // REQUIRES: n <= kMaxPiece; out has kMaxOutput bytes.
  std::size_t Feed(const std::uint8_t* bytes, std::size_t n, std::uint8_t* out);

  // Writes the rest to out as if the text ended here: the character held
  // back, and a cut UTF-8 sequence byte by byte as it came. Fed bytes go on
  // behind it with the character before as their neighbour: at a line end
  // that is the same as going on without a flush.
  std::size_t Flush(std::uint8_t* out);

 private:
  std::size_t Decode(std::size_t n, bool holdCutEnd, std::uint8_t* out);

  CharsetDecoder& decoder_;
  BuiltInCharset set_;
  // The bytes of a cut UTF-8 sequence, then those of the piece.
  std::array<char, kMaxPiece + 4> stage_{};
  std::size_t held_ = 0;
  std::uint32_t previous_ = 0;  // the character before pending_, 0 at the start
  std::uint32_t pending_ = 0;   // the last one decoded, not yet written
  bool hasPending_ = false;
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

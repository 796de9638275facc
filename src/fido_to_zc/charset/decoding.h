// Built-in decoding of the character sets that mail of today declares, into
// code page 437, for messages whose set no table of QUENLIX.XLT serves.
//
// The bytes are decoded by the C library's iconv: it knows the sets, and
// UTF-8 validity with it. What iconv does not give is the way into code page
// 437 for what the code page lacks: its transliteration depends on the
// locale, and it has no plain forms for most of it. That part is our own
// (plain_forms.h, transliteration.h), the same on every system.
#pragma once

#include <iconv.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fido_to_zc/charset/names.h"
#include "formats/input_block.h"

namespace quenlix {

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

  // True when set can be decoded on this system: it is UTF-8, or a set of
  // one byte a character that iconv knows and that keeps ASCII's letters,
  // digits, blank and line ends (so kludges and lines stay what they are),
  // and iconv knows code page 437. Opens what set needs on its first use and
  // keeps it for the run (the sets of the last few names asked for, the
  // ones it could not open among them); never for a set that is not
  // decodable(). A set of several bytes a character other than UTF-8 is
  // not decoded: its text stays as it came.
  bool Available(const CharsetName& set);

  // Decodes text, in set, into code page 437. A character the code page has
  // becomes its byte; one it lacks its transliteration or its nearest plain
  // form; one without any plain form (an emoji, a script with no Latin
  // form here) "<U+" and its code point in hexadecimal, at least four
  // digits, and ">", so nothing is lost without a trace. A word of a script
  // that code page 437 has in part (Greek) keeps its letters only when the
  // code page has every one of them; else all of them take their Latin
  // form, so a word never mixes two scripts. A byte that is not valid
  // UTF-8, or that the set does not define, is kept as it came; the bytes
  // below 0x80 of a single-byte set are ASCII.
  // Writes at most capacity bytes to out (null when capacity is 0) and
  // returns the length of the whole decoded text, which may be more.
  // REQUIRES: Available(set); text.size() <= kMaxInput.
  std::size_t Decode(const CharsetName& set, std::string_view text, std::uint8_t* out, std::size_t capacity);

  // How far the decision for a word looks to either side of a letter: a
  // longer word than this may be decided in parts.
  static constexpr std::size_t kWordReach = 32;

 private:
  friend class CharsetStream;
  enum class Opened : std::uint8_t { NotYet, Yes, No };
  class Sink;

  // A single-byte set by its iconv name, with the code points of its bytes
  // 0x80 to 0xFF; opened No when iconv does not know it or it is none.
  struct SingleByteSet {
    Text<32> iconvName;
    Opened opened = Opened::NotYet;
    std::array<std::uint32_t, 128> upperHalf{};
  };
  static constexpr std::size_t kSetSlots = 16;

  bool OpenCodePage437();
  SingleByteSet& SlotOf(std::string_view iconvName);
  // The code points of text, in set, into codePoints_ from index at on;
  // returns the index behind the last. holdCutEnd: a UTF-8 sequence that
  // the end of text cuts off is left out and its length put in held (a
  // piece of a longer text, whose next piece brings its rest); else it is
  // kept byte by byte, as any byte that is no valid UTF-8.
  std::size_t CodePoints(const CharsetName& set, std::string_view text, std::size_t at, bool holdCutEnd,
                         std::size_t& held);
  std::size_t Utf8CodePoints(std::string_view text, std::size_t at, bool holdCutEnd, std::size_t& held);
  // Writes the code points from to to - 1 in code page 437; the neighbours
  // of each are those of codePoints_ below count (0 beyond).
  void PutCodePoints(std::size_t from, std::size_t to, std::size_t count, Sink& sink) const;
  bool InCodePage437(std::uint32_t c) const { return c < fromUnicode_.size() && fromUnicode_[c] != 0; }
  // True when the Greek letter at i stays Greek: code page 437 has every
  // letter of its word, as far as kWordReach reaches within codePoints_
  // below count.
  bool KeepsGreekWord(std::size_t i, std::size_t count) const;

  Opened codePage437_ = Opened::NotYet;
  // The code page 437 byte of each code point up to the last one it has
  // (U+25A0); 0 where it has none.
  std::array<std::uint8_t, 0x25A1> fromUnicode_{};
  Opened utf8Opened_ = Opened::NotYet;
  iconv_t utf8_;  // (iconv_t)-1 until opened
  // The single-byte sets asked for, taken in turn when a new name comes.
  std::array<SingleByteSet, kSetSlots> sets_{};
  std::size_t nextSlot_ = 0;
  // The code points of the text being decoded; reserved on first use.
  std::vector<std::uint32_t> codePoints_;
};

// The built-in decoding of a text that comes in pieces (the part of a long
// text that is streamed from the packet), with the bytes Decode gives for
// the whole text: a UTF-8 sequence cut between two pieces is held back
// until its rest comes, the last character of a piece waits for the one
// behind it, which its transliteration may depend on, and the last letters
// of a Greek word wait for the rest of the word. It uses the code point
// area of the decoder, which must not decode anything else meanwhile.
class CharsetStream {
 public:
  // The most bytes one Feed takes.
  static constexpr std::size_t kMaxPiece = 4096;
  // The room out must have in Feed and Flush: what a piece decodes to, with
  // the characters held back from the piece before and a cut sequence.
  static constexpr std::size_t kMaxOutput = CharsetDecoder::kMaxGrowth * (kMaxPiece + CharsetDecoder::kWordReach + 8);

  // REQUIRES: decoder.Available(set).
  CharsetStream(CharsetDecoder& decoder, const CharsetName& set) : decoder_(decoder), set_(set) {}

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

  // The characters before those held back that a decision looks at: the
  // neighbour, and the start of a word.
  static constexpr std::size_t kContext = CharsetDecoder::kWordReach + 1;

  CharsetDecoder& decoder_;
  CharsetName set_;
  // The bytes of a cut UTF-8 sequence, then those of the piece.
  std::array<char, kMaxPiece + 4> stage_{};
  std::size_t held_ = 0;
  // The characters written last, at most kContext of them; none at the
  // start of the text.
  std::array<std::uint32_t, kContext> context_{};
  std::size_t contextCount_ = 0;
  // The characters decoded but not yet written.
  std::array<std::uint32_t, CharsetDecoder::kWordReach> pending_{};
  std::size_t pendingCount_ = 0;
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

#include "fido_to_zc/charset/decoding.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/text.h"
#include "base/text_utils.h"
#include "fido_to_zc/charset/plain_forms.h"
#include "fido_to_zc/charset/transliteration.h"

namespace quenlix {

namespace {

// A byte kept as it came stands among the code points with this bit set.
constexpr std::uint32_t kKeptByte = 0x80000000u;

iconv_t NoConversion() { return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }

// The code point of one little-endian UTF-32 unit as iconv wrote it.
std::uint32_t FromLittleEndian(std::uint32_t unit) {
  if constexpr (std::endian::native == std::endian::big) {
    return ((unit & 0xFFu) << 24) | ((unit & 0xFF00u) << 8) | ((unit >> 8) & 0xFF00u) | (unit >> 24);
  } else {
    return unit;
  }
}

// What one byte is in the set of conversion, alone.
enum class ByteIs : std::uint8_t { Character, Undefined, PartOfMore };

ByteIs ProbeByte(iconv_t conversion, std::uint8_t byte, std::uint32_t& codePoint) {
  char in = static_cast<char>(byte);
  char* inPointer = &in;
  std::size_t inLeft = 1;
  std::uint32_t units[2] = {0, 0};
  char* outPointer = reinterpret_cast<char*>(units);
  std::size_t outLeft = sizeof units;
  iconv(conversion, nullptr, nullptr, nullptr, nullptr);
  bool done = iconv(conversion, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
  const int error = errno;
  if (!done && error == EINVAL) return ByteIs::PartOfMore;
  // Sets with accents of their own (CP1255, CP1258) keep a letter back in
  // case an accent follows: the end of the input lets it out.
  if (done)
    done = iconv(conversion, nullptr, nullptr, &outPointer, &outLeft) !=
           static_cast<std::size_t>(-1);  // a lead byte of a longer sequence
  // Undefined, or more than one character (a letter and its accent apart):
  // the byte is kept as it came.
  if (!done || outLeft != sizeof units - sizeof units[0]) return ByteIs::Undefined;
  codePoint = FromLittleEndian(units[0]);
  return ByteIs::Character;
}

// The code points of the bytes 0x80 to 0xFF of a single-byte set, the
// kept byte where the set defines none. False when the set is no
// single-byte set on top of ASCII: a byte below 0x80 that is no character
// alone, or one of the letters, digits, blank, line ends and kludge mark
// that is another character (an EBCDIC set, UTF-16).
bool ReadSingleByteSet(iconv_t conversion, std::array<std::uint32_t, 128>& upperHalf) {
  for (unsigned byte = 0; byte < 0x80; ++byte) {
    std::uint32_t c = 0;
    if (ProbeByte(conversion, static_cast<std::uint8_t>(byte), c) == ByteIs::PartOfMore) return false;
    const bool structural = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                            (byte >= 'a' && byte <= 'z') || byte == ' ' || byte == '\r' || byte == '\n' || byte == 0x01;
    if (structural && c != byte) return false;
  }
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    std::uint32_t c = 0;
    const ByteIs is = ProbeByte(conversion, static_cast<std::uint8_t>(byte), c);
    if (is == ByteIs::PartOfMore) return false;
    upperHalf[byte - 0x80] = is == ByteIs::Character ? c : kKeptByte | byte;
  }
  return true;
}

}  // namespace

// Writes up to capacity bytes and counts all of them.
class CharsetDecoder::Sink {
 public:
  Sink(std::uint8_t* out, std::size_t capacity) : out_(out), capacity_(capacity) {}

  std::size_t length() const { return length_; }

  void put(std::uint8_t byte) {
    if (length_ < capacity_) out_[length_] = byte;
    ++length_;
  }
  void put(std::string_view bytes) {
    for (char c : bytes) put(static_cast<std::uint8_t>(c));
  }
  void putCodePointName(std::uint32_t c) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    put("<U+");
    int digits = 4;
    while (digits < 8 && (c >> (4 * digits)) != 0) ++digits;
    for (int d = digits - 1; d >= 0; --d) put(static_cast<std::uint8_t>(kHex[(c >> (4 * d)) & 0xF]));
    put('>');
  }

 private:
  std::uint8_t* out_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

CharsetDecoder::CharsetDecoder() : utf8_(NoConversion()) {}

CharsetDecoder::~CharsetDecoder() {
  if (utf8_ != NoConversion()) iconv_close(utf8_);
}

bool CharsetDecoder::OpenCodePage437() {
  if (codePage437_ != Opened::NotYet) return codePage437_ == Opened::Yes;
  codePage437_ = Opened::No;
  iconv_t conversion = iconv_open("UTF-32LE", "IBM437");
  if (conversion == NoConversion()) return false;
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    std::uint32_t c = 0;
    if (ProbeByte(conversion, static_cast<std::uint8_t>(byte), c) == ByteIs::Character && c >= 0x80 &&
        c < fromUnicode_.size()) {
      fromUnicode_[c] = static_cast<std::uint8_t>(byte);
    }
  }
  iconv_close(conversion);
  codePage437_ = Opened::Yes;
  return true;
}

CharsetDecoder::SingleByteSet& CharsetDecoder::SlotOf(std::string_view iconvName) {
  for (SingleByteSet& slot : sets_) {
    if (slot.opened != Opened::NotYet && slot.iconvName == iconvName) return slot;
  }
  // A new name takes the slot used longest ago: memory stays the same
  // whatever names the mail of a run declares.
  SingleByteSet& slot = sets_[nextSlot_];
  nextSlot_ = (nextSlot_ + 1) % sets_.size();
  slot.iconvName = iconvName;
  slot.opened = Opened::No;
  // The name is one of the table or has been judged a plain name
  // (CharsetOfName), so it gives iconv no options.
  const std::string name(iconvName);
  iconv_t conversion = iconv_open("UTF-32LE", name.c_str());
  if (conversion == NoConversion()) return slot;
  if (ReadSingleByteSet(conversion, slot.upperHalf)) slot.opened = Opened::Yes;
  iconv_close(conversion);
  return slot;
}

bool CharsetDecoder::Available(const CharsetName& set) {
  if (!set.decodable() || !OpenCodePage437()) return false;
  bool available = false;
  if (set.kind == CharsetKind::Utf8) {
    if (utf8Opened_ == Opened::NotYet) {
      utf8_ = iconv_open("UTF-32LE", "UTF-8");  // kept for every UTF-8 text of the run
      utf8Opened_ = utf8_ == NoConversion() ? Opened::No : Opened::Yes;
    }
    available = utf8Opened_ == Opened::Yes;
  } else {
    available = SlotOf(set.iconvName.view()).opened == Opened::Yes;
  }
  if (available && codePoints_.empty()) codePoints_.resize(kMaxInput);
  return available;
}

std::size_t CharsetDecoder::Utf8CodePoints(std::string_view text, std::size_t at, bool holdCutEnd, std::size_t& held) {
  held = 0;
  iconv(utf8_, nullptr, nullptr, nullptr, nullptr);
  char* inPointer = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* const base = reinterpret_cast<char*>(codePoints_.data());
  char* outPointer = base + at * sizeof(std::uint32_t);
  std::size_t outLeft = (codePoints_.size() - at) * sizeof(std::uint32_t);
  std::size_t count = at;
  for (;;) {
    const bool done = iconv(utf8_, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
    const int error = errno;
    const std::size_t written = static_cast<std::size_t>(outPointer - base) / sizeof(std::uint32_t);
    for (; count < written; ++count) codePoints_[count] = FromLittleEndian(codePoints_[count]);
    if (done || inLeft == 0) break;
    // iconv stops at a sequence the end of the text cuts off only there:
    // in a piece, its rest comes with the next one.
    if (holdCutEnd && error == EINVAL && inLeft < 4) {
      held = inLeft;
      break;
    }
    // Every byte gives one code point at most, so the room never runs out:
    // what stopped iconv is a byte that is no valid UTF-8, or one that
    // begins a sequence the text cuts off. It is kept, and the text goes on
    // behind it; should iconv fail otherwise, the rest is kept as it came.
    const std::size_t kept = error == EILSEQ || error == EINVAL ? 1 : inLeft;
    for (std::size_t k = 0; k < kept; ++k) {
      codePoints_[count++] = kKeptByte | static_cast<std::uint8_t>(*inPointer++);
      --inLeft;
    }
    outPointer = base + count * sizeof(std::uint32_t);
    outLeft = (codePoints_.size() - count) * sizeof(std::uint32_t);
    if (inLeft == 0) break;
  }
  return count;
}

std::size_t CharsetDecoder::CodePoints(const CharsetName& set, std::string_view text, std::size_t at, bool holdCutEnd,
                                       std::size_t& held) {
  held = 0;
  if (text.size() > codePoints_.size() - at) text = text.substr(0, codePoints_.size() - at);
  if (set.kind == CharsetKind::Utf8) return Utf8CodePoints(text, at, holdCutEnd, held);
  // Available opened the slot; a name pushed out since by others is read
  // again, as it was.
  const auto& upper = SlotOf(set.iconvName.view()).upperHalf;
  std::size_t count = at;
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    codePoints_[count++] = byte < 0x80 ? byte : upper[byte - 0x80];
  }
  return count;
}

bool CharsetDecoder::KeepsGreekWord(std::size_t i, std::size_t count) const {
  const std::size_t first = i > kWordReach ? i - kWordReach : 0;
  for (std::size_t j = i; j > first && IsGreekLetter(codePoints_[j - 1]); --j) {
    if (!InCodePage437(GreekPlainLetter(codePoints_[j - 1]))) return false;
  }
  const std::size_t last = count - i > kWordReach ? i + kWordReach : count - 1;
  for (std::size_t j = i; j <= last && IsGreekLetter(codePoints_[j]); ++j) {
    if (!InCodePage437(GreekPlainLetter(codePoints_[j]))) return false;
  }
  return true;
}

void CharsetDecoder::PutCodePoints(std::size_t from, std::size_t to, std::size_t count, Sink& sink) const {
  for (std::size_t i = from; i < to; ++i) {
    const std::uint32_t c = codePoints_[i];
    if ((c & kKeptByte) != 0) {
      sink.put(static_cast<std::uint8_t>(c));
      continue;
    }
    if (c < 0x80) {
      sink.put(static_cast<std::uint8_t>(c));
      continue;
    }
    const bool greek = IsGreekLetter(c);
    if (greek ? KeepsGreekWord(i, count) : InCodePage437(c)) {
      sink.put(fromUnicode_[greek ? GreekPlainLetter(c) : c]);
      continue;
    }
    const std::uint32_t previous = i > 0 ? codePoints_[i - 1] : 0;
    const std::uint32_t next = i + 1 < count ? codePoints_[i + 1] : 0;
    Text<8> latin;
    if (TransliterateLetter(c, previous, next, latin)) {
      sink.put(latin.view());
      continue;
    }
    std::string_view form;
    if (PlainForm(c, form)) {
      sink.put(form);
      continue;
    }
    sink.putCodePointName(c);
  }
}

std::size_t CharsetDecoder::Decode(const CharsetName& set, std::string_view text, std::uint8_t* out,
                                   std::size_t capacity) {
  std::size_t held = 0;
  const std::size_t count = CodePoints(set, text, 0, false, held);
  Sink sink(out, capacity);
  PutCodePoints(0, count, count, sink);
  return sink.length();
}

std::size_t CharsetStream::Decode(std::size_t n, bool holdCutEnd, std::uint8_t* out) {
  // In front: the characters written last (a 0 at the start of the text,
  // which is no neighbour, as Decode has it), then those held back.
  std::vector<std::uint32_t>& points = decoder_.codePoints_;
  std::size_t at = 0;
  if (contextCount_ == 0) points[at++] = 0;
  for (std::size_t k = 0; k < contextCount_; ++k) points[at++] = context_[k];
  const std::size_t from = at;
  for (std::size_t k = 0; k < pendingCount_; ++k) points[at++] = pending_[k];
  std::size_t held = 0;
  const std::size_t count = decoder_.CodePoints(set_, std::string_view(stage_.data(), held_ + n), at, holdCutEnd, held);
  // The bytes of a cut sequence go to the front for the next piece.
  if (held > 0) std::memmove(stage_.data(), stage_.data() + held_ + n - held, held);
  held_ = held;

  // Held back: the last character, which waits for its neighbour, and the
  // Greek letters in front of it, which wait for the rest of their word.
  std::size_t hold = 0;
  if (holdCutEnd && count > from) {
    hold = 1;
    while (hold < pending_.size() && count - hold > from && IsGreekLetter(points[count - hold]) &&
           IsGreekLetter(points[count - hold - 1])) {
      ++hold;
    }
  }
  const std::size_t written = count - hold;
  CharsetDecoder::Sink sink(out, kMaxOutput);
  decoder_.PutCodePoints(from, written, count, sink);
  for (std::size_t k = 0; k < hold; ++k) pending_[k] = points[written + k];
  pendingCount_ = hold;
  contextCount_ = written < kContext ? written : kContext;
  for (std::size_t k = 0; k < contextCount_; ++k) context_[k] = points[written - contextCount_ + k];
  return sink.length() < kMaxOutput ? sink.length() : kMaxOutput;
}

std::size_t CharsetStream::Feed(const std::uint8_t* bytes, std::size_t n, std::uint8_t* out) {
  if (n > kMaxPiece) n = kMaxPiece;
  std::memcpy(stage_.data() + held_, bytes, n);
  return Decode(n, true, out);
}

std::size_t CharsetStream::Flush(std::uint8_t* out) { return Decode(0, false, out); }

}  // namespace quenlix

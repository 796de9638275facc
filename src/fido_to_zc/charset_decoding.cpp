#include "fido_to_zc/charset_decoding.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/text.h"
#include "base/text_utils.h"
#include "fido_to_zc/plain_forms.h"
#include "fido_to_zc/transliteration.h"

namespace quenlix {

namespace {

// A byte kept as it came stands among the code points with this bit set.
constexpr std::uint32_t kKeptByte = 0x80000000u;

iconv_t NoConversion() { return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }

// The names iconv knows the sets by, in the order of BuiltInCharset.
constexpr const char* kIconvNames[kBuiltInCharsetCount] = {
    "", "UTF-8", "ISO-8859-1", "ISO-8859-15", "IBM850", "IBM852", "IBM866", "CP1251", "CP1252", "KOI8-R", "MACINTOSH",
};

struct Identifier {
  std::string_view name;
  BuiltInCharset set;
};

constexpr Identifier kIdentifiers[] = {
    {"UTF-8", BuiltInCharset::Utf8},         {"LATIN-1", BuiltInCharset::Latin1},
    {"ISO-8859-1", BuiltInCharset::Latin1},  {"LATIN-9", BuiltInCharset::Latin9},
    {"ISO-8859-15", BuiltInCharset::Latin9}, {"CP850", BuiltInCharset::Cp850},
    {"CP852", BuiltInCharset::Cp852},        {"CP866", BuiltInCharset::Cp866},
    {"CP1251", BuiltInCharset::Cp1251},      {"CP1252", BuiltInCharset::Cp1252},
    {"KOI8-R", BuiltInCharset::Koi8R},       {"MAC", BuiltInCharset::Mac},
};

// The code point of one little-endian UTF-32 unit as iconv wrote it.
std::uint32_t FromLittleEndian(std::uint32_t unit) {
  if constexpr (std::endian::native == std::endian::big) {
    return ((unit & 0xFFu) << 24) | ((unit & 0xFF00u) << 8) | ((unit >> 8) & 0xFF00u) | (unit >> 24);
  } else {
    return unit;
  }
}

// The code point of one byte in the set of conversion, or the kept byte when
// the set does not define it.
std::uint32_t CodePointOfByte(iconv_t conversion, std::uint8_t byte) {
  char in = static_cast<char>(byte);
  char* inPointer = &in;
  std::size_t inLeft = 1;
  std::uint32_t unit = 0;
  char* outPointer = reinterpret_cast<char*>(&unit);
  std::size_t outLeft = sizeof unit;
  iconv(conversion, nullptr, nullptr, nullptr, nullptr);
  if (iconv(conversion, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 0) {
    return kKeptByte | byte;
  }
  return FromLittleEndian(unit);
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

BuiltInCharset BuiltInCharsetOf(std::string_view declared) {
  // The identifiers are ASCII, and upper-casing maps no other byte into
  // ASCII, so this is a comparison without regard to ASCII case.
  const Text255 identifier = UpperCase(declared.substr(0, declared.find(' ')));
  for (const Identifier& known : kIdentifiers) {
    if (identifier == known.name) return known.set;
  }
  return BuiltInCharset::None;
}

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
    const std::uint32_t c = CodePointOfByte(conversion, static_cast<std::uint8_t>(byte));
    if ((c & kKeptByte) == 0 && c >= 0x80 && c < fromUnicode_.size()) {
      fromUnicode_[c] = static_cast<std::uint8_t>(byte);
    }
  }
  iconv_close(conversion);
  codePage437_ = Opened::Yes;
  return true;
}

bool CharsetDecoder::OpenSet(BuiltInCharset set) {
  const auto index = static_cast<std::size_t>(set);
  iconv_t conversion = iconv_open("UTF-32LE", kIconvNames[index]);
  if (conversion == NoConversion()) return false;
  if (set == BuiltInCharset::Utf8) {
    utf8_ = conversion;  // kept for every UTF-8 text of the run
  } else {
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
      upperHalf_[index][byte - 0x80] = CodePointOfByte(conversion, static_cast<std::uint8_t>(byte));
    }
    iconv_close(conversion);
  }
  return true;
}

bool CharsetDecoder::Available(BuiltInCharset set) {
  if (set == BuiltInCharset::None) return false;
  const auto index = static_cast<std::size_t>(set);
  if (opened_[index] == Opened::NotYet) {
    opened_[index] = OpenCodePage437() && OpenSet(set) ? Opened::Yes : Opened::No;
    if (opened_[index] == Opened::Yes && codePoints_.empty()) codePoints_.resize(kMaxInput);
  }
  return opened_[index] == Opened::Yes;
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

std::size_t CharsetDecoder::CodePoints(BuiltInCharset set, std::string_view text, std::size_t at, bool holdCutEnd,
                                       std::size_t& held) {
  held = 0;
  if (text.size() > codePoints_.size() - at) text = text.substr(0, codePoints_.size() - at);
  if (set == BuiltInCharset::Utf8) return Utf8CodePoints(text, at, holdCutEnd, held);
  const auto& upper = upperHalf_[static_cast<std::size_t>(set)];
  std::size_t count = at;
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    codePoints_[count++] = byte < 0x80 ? byte : upper[byte - 0x80];
  }
  return count;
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
    if (c < fromUnicode_.size() && fromUnicode_[c] != 0) {
      sink.put(fromUnicode_[c]);
      continue;
    }
    const std::uint32_t plain = GreekPlainLetter(c);
    if (plain != c && plain < fromUnicode_.size() && fromUnicode_[plain] != 0) {
      sink.put(fromUnicode_[plain]);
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

std::size_t CharsetDecoder::Decode(BuiltInCharset set, std::string_view text, std::uint8_t* out, std::size_t capacity) {
  std::size_t held = 0;
  const std::size_t count = CodePoints(set, text, 0, false, held);
  Sink sink(out, capacity);
  PutCodePoints(0, count, count, sink);
  return sink.length();
}

std::size_t CharsetStream::Decode(std::size_t n, bool holdCutEnd, std::uint8_t* out) {
  // Slot 0 is the neighbour before everything written now (0 at the start
  // of the text, as Decode has it), slot 1 the character held back.
  std::vector<std::uint32_t>& points = decoder_.codePoints_;
  points[0] = previous_;
  std::size_t at = 1;
  if (hasPending_) points[at++] = pending_;
  std::size_t held = 0;
  const std::size_t count = decoder_.CodePoints(set_, std::string_view(stage_.data(), held_ + n), at, holdCutEnd, held);
  // The bytes of a cut sequence go to the front for the next piece.
  if (held > 0) std::memmove(stage_.data(), stage_.data() + held_ + n - held, held);
  held_ = held;

  CharsetDecoder::Sink sink(out, kMaxOutput);
  if (!holdCutEnd) {
    decoder_.PutCodePoints(1, count, count, sink);
    if (count > 1) previous_ = points[count - 1];
    hasPending_ = false;
  } else if (count > 1) {
    decoder_.PutCodePoints(1, count - 1, count, sink);
    previous_ = points[count - 2];
    pending_ = points[count - 1];
    hasPending_ = true;
  }
  return sink.length() < kMaxOutput ? sink.length() : kMaxOutput;
}

std::size_t CharsetStream::Feed(const std::uint8_t* bytes, std::size_t n, std::uint8_t* out) {
  if (n > kMaxPiece) n = kMaxPiece;
  std::memcpy(stage_.data() + held_, bytes, n);
  return Decode(n, true, out);
}

std::size_t CharsetStream::Flush(std::uint8_t* out) { return Decode(0, false, out); }

}  // namespace quenlix

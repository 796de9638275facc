#include "formats/message_split.h"

#include <bit>

#include "base/byte_constants.h"
#include "base/byte_scan.h"

namespace quenlix {

namespace {

// The walk over a text: the state between the bytes it has to look at.
// Plain bytes (0x20 and up) only go into a line; every byte below 0x20 is
// one step of the rules: a CR ends a line and becomes its zero byte, a zero
// byte becomes 0xA7, LF and zero bytes at a line start are passed over, a
// control byte is noted.
//
// The walk keeps where the next line would begin: behind the last line end
// and the bytes passed over behind it. A step stands at a line start
// exactly when it stands there, as any plain byte in front of it would
// have begun the line.
class LineWalk {
 public:
  LineWalk(MessageLines& lines, std::uint8_t* p, std::uint32_t base) : lines_(lines), p_(p), base_(base) {}

  void step(std::uint32_t i) {
    const std::uint8_t b = p_[i];
    if (b == kCr) {
      // An empty line, when it stands at the line start.
      p_[i] = 0;
      lines_.start[k_] = base_ + lineStart_;
      lines_.length[k_] = i - lineStart_;
      ++k_;
      lineStart_ = i + 1;
    } else if (b == 0) {
      zero(i);
      if (i == lineStart_) lineStart_ = i + 1;
    } else if (b == kLf) {
      if (i == lineStart_) lineStart_ = i + 1;
    } else if (IsControlByte(b)) {
      controlSeen_ = true;
    }
  }

  // A step inside line 1 at its first byte: an LF or a control byte there
  // is part of the line (only a CR or a zero byte is passed over at the
  // start of a text).
  void stepInFirstLine(std::uint8_t b) {
    if (IsControlByte(b)) controlSeen_ = true;
  }

  // The text ends at textBytes. A last line without its CR still counts:
  // tossers that forget the final CR are common, and its text must reach
  // the body. The zero bytes that pad the end of a text are not part of it.
  TextSplit finish(std::uint32_t textBytes, bool firstIsCR) {
    // Every byte but a zero byte is a text byte: zero bytes stand inside
    // the text when one comes before the run that ends it, or when no run
    // ends it; the run that ends it is padding.
    const bool zeroSeen = firstZero_ != kNone;
    const bool endsInZeros = zeroSeen && runEnd_ == textBytes;
    const bool zeroInside = zeroSeen && (!endsInZeros || firstZero_ < runStart_);
    if (lineStart_ < textBytes) {
      const std::uint32_t end = endsInZeros && runStart_ >= lineStart_ ? runStart_ : textBytes;
      lines_.start[k_] = base_ + lineStart_;
      lines_.length[k_] = end - lineStart_;
      p_[end] = 0;
      ++k_;
    }
    lines_.start[k_] = 0;  // end marker
    lines_.length[k_] = 0;
    lines_.count = k_ - 1;
    return TextSplit{firstIsCR ? 2u : 1u, zeroInside, controlSeen_};
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  // Where the zero bytes stand, for the padding behind the last line and
  // the fault of a zero byte inside the text: the first one, and the run
  // of them seen last.
  void zero(std::uint32_t i) {
    p_[i] = kZeroStandIn;
    if (firstZero_ == kNone) firstZero_ = i;
    if (i != runEnd_) runStart_ = i;
    runEnd_ = i + 1;
  }

  MessageLines& lines_;
  std::uint8_t* p_;
  std::uint32_t base_;
  std::uint32_t k_ = 1;
  std::uint32_t lineStart_ = 0;  // text index where the next line begins
  std::uint32_t firstZero_ = kNone;
  std::uint32_t runStart_ = 0;
  std::uint32_t runEnd_ = kNone;
  bool controlSeen_ = false;
};

// The bytes below 0x20 of the chunk of a text at p + chunk, as a mask. A
// text's last chunk is mostly shorter than 64 bytes: it is read as 64 all
// the same where the message buffer holds them, the bits behind the text
// cleared, as a short read copies the chunk first, in a piece whose length
// varies from text to text.
std::uint64_t ChunkBelowMask(const std::uint8_t* p, std::uint32_t textOffset, std::uint32_t textBytes,
                             std::uint32_t chunk) {
  const std::uint32_t left = textBytes - chunk;
  if (left >= 64) return BytesBelowMask(p + chunk, 64, 0x20);
  if (textOffset + chunk + 64 <= kMessageBufferSize) {
    return BytesBelowMask(p + chunk, 64, 0x20) & ((std::uint64_t{1} << left) - 1);
  }
  return BytesBelowMask(p + chunk, left, 0x20);
}

}  // namespace

TextSplit SplitTextLines(MessageLines& lines, std::uint32_t textOffset, std::uint32_t textBytes) {
  std::uint8_t* p = lines.text + textOffset;
  lines.count = 0;
  if (textBytes == 0) {
    lines.start[1] = 0;
    lines.length[1] = 0;
    return TextSplit{};
  }
  const bool firstIsCR = p[0] == kCr;
  LineWalk walk(lines, p, textOffset);
  // The bytes below 0x20 of 64 bytes at a time, in their order: a text
  // has about one in sixty (its line ends), and each is found without
  // starting a scan again behind the one before.
  std::uint64_t below = ChunkBelowMask(p, textOffset, textBytes, 0);
  // Line 1 begins at the first byte, LF or not, unless that is a CR or a
  // zero byte: a text that begins with zero bytes skips them like zero
  // bytes at any other line start, so line 1 begins at the first real byte.
  if (!firstIsCR && p[0] != 0 && (below & 1) != 0) {
    walk.stepInFirstLine(p[0]);
    below &= below - 1;
  }
  for (std::uint32_t chunk = 0;;) {
    while (below != 0) {
      walk.step(chunk + static_cast<std::uint32_t>(std::countr_zero(below)));
      below &= below - 1;
    }
    chunk += 64;
    if (chunk >= textBytes) break;
    below = ChunkBelowMask(p, textOffset, textBytes, chunk);
  }
  return walk.finish(textBytes, firstIsCR);
}

}  // namespace quenlix

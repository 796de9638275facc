#include "formats/message_split.h"

#include <bit>

#include "base/byte_constants.h"
#include "base/byte_scan.h"

namespace quenlix {

namespace {

// The walk over a text: the state between the bytes it has to look at.
// Plain bytes (0x20 and up) only start a line or go on in one; every byte
// below 0x20 is one step of the rules: a CR ends a line and becomes its
// zero byte, a zero byte becomes 0xA7, LF and zero bytes at a line start are
// passed over, a control byte is noted.
class LineWalk {
 public:
  LineWalk(MessageLines& lines, std::uint8_t* p, std::uint32_t base, bool atLineStart)
      : lines_(lines), p_(p), base_(base), atLineStart_(atLineStart) {
    if (!atLineStart) lines.start[1] = base;
  }

  // The byte below 0x20 at i; the bytes between the one stepped on before
  // and i are plain.
  void step(std::uint32_t i) {
    const std::uint8_t b = p_[i];
    if (atLineStart_) {
      if (i == next_) {
        stepAtLineStart(i, b);
        return;
      }
      // A plain byte began the line.
      lines_.start[k_] = base_ + next_;
      atLineStart_ = false;
    }
    if (b == kCr) {
      endLine(i);
    } else if (b == 0) {
      zero(i);
    } else if (IsControlByte(b)) {
      controlSeen_ = true;
    }
  }

  // The text ends at textBytes. A last line without its CR still counts:
  // tossers that forget the final CR are common, and its text must reach
  // the body. The zero bytes that pad the end of a text are not part of it.
  TextSplit finish(std::uint32_t textBytes, bool firstIsCR) {
    if (atLineStart_ && next_ != textBytes) {
      lines_.start[k_] = base_ + next_;
      atLineStart_ = false;
    }
    // Every byte but a zero byte is a text byte: zero bytes stand inside
    // the text when one comes before the run that ends it, or when no run
    // ends it; the run that ends it is padding.
    const bool zeroSeen = firstZero_ != kNone;
    const bool endsInZeros = zeroSeen && runEnd_ == textBytes;
    const bool zeroInside = zeroSeen && (!endsInZeros || firstZero_ < runStart_);
    if (!atLineStart_) {
      std::uint32_t end = textBytes;
      if (endsInZeros && base_ + runStart_ >= lines_.start[k_]) end = runStart_;
      lines_.length[k_] = base_ + end - lines_.start[k_];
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

  // Zero bytes and LF at a line start are passed over; a CR there is an
  // empty line; any other byte begins the line.
  void stepAtLineStart(std::uint32_t i, std::uint8_t b) {
    next_ = i + 1;
    if (b == 0) {
      zero(i);
      return;
    }
    if (b == kLf) return;
    lines_.start[k_] = base_ + i;
    if (b == kCr) {
      p_[i] = 0;
      lines_.length[k_++] = 0;
      return;
    }
    atLineStart_ = false;
    if (IsControlByte(b)) controlSeen_ = true;
  }

  // The CR that ends a line becomes its zero byte.
  void endLine(std::uint32_t i) {
    p_[i] = 0;
    lines_.length[k_] = base_ + i - lines_.start[k_];
    ++k_;
    atLineStart_ = true;
    next_ = i + 1;
  }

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
  bool atLineStart_;
  std::uint32_t k_ = 1;
  std::uint32_t next_ = 0;  // at a line start: the byte behind the last one stepped on
  std::uint32_t firstZero_ = kNone;
  std::uint32_t runStart_ = 0;
  std::uint32_t runEnd_ = kNone;
  bool controlSeen_ = false;
};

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
  // Line 1 begins at the first byte, LF or not, unless that is a CR or a
  // zero byte: a text that begins with zero bytes skips them like zero
  // bytes at any other line start, so line 1 begins at the first real byte.
  LineWalk walk(lines, p, textOffset, firstIsCR || p[0] == 0);
  // The bytes below 0x20 of 64 bytes at a time, in their order: a text
  // has about one in sixty (its line ends), and each is found without
  // starting a scan again behind the one before.
  for (std::uint32_t chunk = 0; chunk < textBytes; chunk += 64) {
    std::uint64_t below = BytesBelowMask(p + chunk, textBytes - chunk, 0x20);
    while (below != 0) {
      walk.step(chunk + static_cast<std::uint32_t>(std::countr_zero(below)));
      below &= below - 1;
    }
  }
  return walk.finish(textBytes, firstIsCR);
}

}  // namespace quenlix

#include "formats/message_split.h"

#include "base/byte_constants.h"
#include "base/byte_scan.h"

namespace quenlix {

namespace {

// The index of the first byte below 32 at or after i, or n. Every byte the
// split looks at (CR, LF, zero, the control bytes) is below 32; the plain
// text between them is passed over by the shared scan.
std::uint32_t SkipPlainBytes(const std::uint8_t* p, std::uint32_t i, std::uint32_t n) {
  return i + static_cast<std::uint32_t>(FindByteBelow(p + i, n - i, 0x20));
}

}  // namespace

TextSplit SplitTextLines(MessageLines& lines, std::uint32_t textOffset, std::uint32_t textBytes) {
  std::uint8_t* p = lines.text + textOffset;
  const std::uint32_t base = textOffset;
  lines.count = 0;
  if (textBytes == 0) {
    lines.start[1] = 0;
    lines.length[1] = 0;
    return TextSplit{};
  }
  const bool firstIsCR = p[0] == kCr;

  std::uint32_t k = 1;
  // A text that begins with zero bytes skips them like zero bytes at any
  // other line start, so line 1 begins at the first real byte.
  bool atLineStart = firstIsCR || p[0] == 0;
  if (!atLineStart) lines.start[1] = base;
  bool zeroSeen = false;
  bool zeroInside = false;
  bool controlSeen = false;
  bool inZeroRun = false;
  std::uint32_t zeroRunStart = 0;

  for (std::uint32_t i = 0; i < textBytes; ++i) {
    if (!atLineStart) {
      // Inside a line, plain bytes only end a zero run: none of them
      // touches the line table.
      const std::uint32_t plainEnd = SkipPlainBytes(p, i, textBytes);
      if (plainEnd != i) {
        if (zeroSeen) zeroInside = true;
        inZeroRun = false;
        i = plainEnd;
        if (i == textBytes) break;
      }
    }
    const std::uint8_t b = p[i];
    if (b == 0) {
      p[i] = kZeroStandIn;
      zeroSeen = true;
      if (!inZeroRun) {
        inZeroRun = true;
        zeroRunStart = i;
      }
    } else {
      if (zeroSeen) zeroInside = true;
      inZeroRun = false;
      if (IsControlByte(b)) controlSeen = true;
    }
    if (b == kCr && !atLineStart) {
      p[i] = 0;
      lines.length[k] = base + i - lines.start[k];
      atLineStart = true;
      ++k;
    } else if (atLineStart && b != 0 && b != kLf) {
      lines.start[k] = base + i;
      atLineStart = false;
      if (b == kCr) {
        p[i] = 0;
        lines.length[k] = 0;
        ++k;
        atLineStart = true;
      }
    }
  }
  // A last line without its CR still counts: tossers that forget the final
  // CR are common, and its text must reach the body. The zero bytes that pad
  // the end of a text are not part of it.
  if (!atLineStart) {
    std::uint32_t end = textBytes;
    if (inZeroRun && base + zeroRunStart >= lines.start[k]) end = zeroRunStart;
    lines.length[k] = base + end - lines.start[k];
    p[end] = 0;
    ++k;
  }
  lines.start[k] = 0;  // end marker
  lines.length[k] = 0;
  lines.count = k - 1;
  return TextSplit{firstIsCR ? 2u : 1u, zeroInside, controlSeen};
}

}  // namespace quenlix

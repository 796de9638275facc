#include "formats/message_split.h"

#include "base/byte_constants.h"
#include "base/byte_scan.h"

namespace quenlix {

namespace {

// What the walk knows of the zero bytes: whether one was seen, whether a
// text byte followed one, and where the run of zero bytes that the walk
// stands in began (for the padding behind the last line).
struct ZeroBytes {
  bool seen = false;
  bool inside = false;
  bool inRun = false;
  std::uint32_t runStart = 0;

  void zero(std::uint32_t i) {
    seen = true;
    if (!inRun) {
      inRun = true;
      runStart = i;
    }
  }
  void textByte() {
    if (seen) inside = true;
    inRun = false;
  }
};

// The rest of a line from p[i]: every byte below 32 but the CR that ends it
// stays in the line (a zero byte as 0xA7). Plain text between them is
// passed over by the shared scan. Returns the index of the CR, or n when
// the text ends inside the line.
std::uint32_t WalkLine(std::uint8_t* p, std::uint32_t i, std::uint32_t n, ZeroBytes& zeros, bool& controlSeen) {
  for (;;) {
    const std::uint32_t below = i + static_cast<std::uint32_t>(FindByteBelow(p + i, n - i, 0x20));
    if (below != i) zeros.textByte();
    if (below == n) return n;
    const std::uint8_t b = p[below];
    if (b == kCr) return below;
    if (b == 0) {
      p[below] = kZeroStandIn;
      zeros.zero(below);
    } else {
      zeros.textByte();
      if (IsControlByte(b)) controlSeen = true;
    }
    i = below + 1;
  }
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
  ZeroBytes zeros;
  bool controlSeen = false;
  std::uint32_t i = 0;
  // Line 1 begins at the first byte, LF or not, unless that is a CR or a
  // zero byte: a text that begins with zero bytes skips them like zero
  // bytes at any other line start, so line 1 begins at the first real byte.
  bool atLineStart = firstIsCR || p[0] == 0;
  while (i < textBytes) {
    if (atLineStart) {
      const std::uint8_t b = p[i];
      if (b == 0) {
        // Zero bytes and LF at a line start are passed over.
        p[i] = kZeroStandIn;
        zeros.zero(i++);
        continue;
      }
      zeros.textByte();
      if (b == kLf) {
        ++i;
        continue;
      }
      lines.start[k] = base + i;
      if (b == kCr) {
        // An empty line.
        p[i++] = 0;
        lines.length[k++] = 0;
        continue;
      }
    } else {
      lines.start[k] = base + i;
    }
    const std::uint32_t end = WalkLine(p, i, textBytes, zeros, controlSeen);
    if (end == textBytes) {
      atLineStart = false;
      break;
    }
    // The CR that ends the line becomes its zero byte.
    p[end] = 0;
    lines.length[k] = base + end - lines.start[k];
    ++k;
    atLineStart = true;
    zeros.textByte();
    i = end + 1;
  }
  // A last line without its CR still counts: tossers that forget the final
  // CR are common, and its text must reach the body. The zero bytes that pad
  // the end of a text are not part of it.
  if (!atLineStart) {
    std::uint32_t end = textBytes;
    if (zeros.inRun && base + zeros.runStart >= lines.start[k]) end = zeros.runStart;
    lines.length[k] = base + end - lines.start[k];
    p[end] = 0;
    ++k;
  }
  lines.start[k] = 0;  // end marker
  lines.length[k] = 0;
  lines.count = k - 1;
  return TextSplit{firstIsCR ? 2u : 1u, zeros.inside, controlSeen};
}

}  // namespace quenlix

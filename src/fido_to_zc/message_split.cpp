#include "fido_to_zc/message_split.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quenlix {

namespace {

constexpr std::uint8_t kCR = 0x0D;
constexpr std::uint8_t kLF = 0x0A;
// A zero byte inside a text is shown as the section sign of code page 437.
constexpr std::uint8_t kZeroStandIn = 0xA7;

bool IsControlByte(std::uint8_t b) {
  return (b >= 0x02 && b <= 0x08) || b == 0x0B || b == 0x0C || (b >= 0x0E && b <= 0x1F);
}

// The index of the first byte below 32 at or after i, or n. Every byte the
// split looks at (CR, LF, zero, the control bytes) is below 32; the plain
// text between them is passed over eight bytes at a time.
std::uint32_t SkipPlainBytes(const std::uint8_t* p, std::uint32_t i, std::uint32_t n) {
#if defined(__SSE2__)
  // Sixteen bytes at a time where the machine has SSE2 (every x86-64): a
  // byte is below 32 when the minimum of it and 31 is the byte itself.
  const __m128i limit = _mm_set1_epi8(0x1F);
  while (n - i >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const auto below = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, limit), bytes)));
    if (below != 0) return i + static_cast<std::uint32_t>(std::countr_zero(below));
    i += 16;
  }
#endif
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  while (n - i >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    // A high bit is set for some byte of the word exactly when one of its
    // bytes is below 32 (bytes from 128 up are excluded by ~word). Only the
    // lowest one is sure to mark such a byte: a borrow may set those above.
    const std::uint64_t below = (word - kOnes * 0x20) & ~word & kHighBits;
    if (below != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return i + static_cast<std::uint32_t>(std::countr_zero(below) / 8);
      }
      break;
    }
    i += 8;
  }
  while (i < n && p[i] >= 0x20) ++i;
  return i;
}

}  // namespace

void SplitMessageLines(MessageFields& fields, MessageLines& lines, std::uint32_t textOffset,
                       std::uint32_t textBytes, std::uint8_t markMask) {
  std::uint8_t* p = lines.text + textOffset;
  const auto base = static_cast<std::uint32_t>(textOffset);
  fields.firstLine = 1;
  lines.count = 0;
  fields.lineCount = 0;
  if (textBytes == 0) {
    lines.start[1] = 0;
    lines.length[1] = 0;
    return;
  }
  const bool firstIsCR = p[0] == kCR;
  if (firstIsCR) fields.firstLine = 2;

  std::uint32_t k = 1;
  // A text that begins with zero bytes skips them like zero bytes at any
  // other line start, so line 1 begins at the first real byte.
  bool atLineStart = firstIsCR || p[0] == 0;
  if (!atLineStart) lines.start[1] = static_cast<std::uint16_t>(base);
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
    if (b == kCR && !atLineStart) {
      p[i] = 0;
      lines.length[k] = static_cast<std::uint16_t>(base + i - lines.start[k]);
      atLineStart = true;
      ++k;
    } else if (atLineStart && b != 0 && b != kLF) {
      lines.start[k] = static_cast<std::uint16_t>(base + i);
      atLineStart = false;
      if (b == kCR) {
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
    lines.length[k] = static_cast<std::uint16_t>(base + end - lines.start[k]);
    p[end] = 0;
    ++k;
  }
  lines.start[k] = 0;  // end marker
  lines.length[k] = 0;
  lines.count = k - 1;
  fields.lineCount = k - 1;

  if (firstIsCR) RecordError(fields, "1. Zeile ist leer!, ", MarkRule::Always, markMask);
  if (zeroInside) RecordError(fields, "Null-Bytes, ", MarkRule::Always, markMask);
  if (controlSeen) RecordKeyword(fields, "Ascii-Codes unter 32", MarkRule::ControlChars, markMask);
}

}  // namespace quenlix

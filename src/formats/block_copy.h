// Copying a zero-terminated run of a packet (a header text, a message
// text) into the message buffer sixteen bytes at a time, the block that
// holds the zero byte stored whole too. Most texts of today's mail are
// short: a copy that ends byte by byte, or with a piece of a length that
// varies from text to text, costs more there than all the whole blocks
// before it.
//
// Both buffers the callers use have room for this: the input block holds
// at most kInputBlockSize bytes of the file in 65536, and the message
// buffer stores at most kInputBlockSize bytes in as many. So from and to
// must have kBlockCopySlack bytes behind size that may be read and
// written; what is written there means nothing, and the bytes read there
// do not count.
//
// Where the machine has SSE2 (and the build has not asked for the plain
// forms with QUENLIX_NO_SIMD) the blocks are compared at once; otherwise
// one byte at a time. Both forms give the same result and the same bytes
// to[0, copied) for every input.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "base/byte_scan.h"

namespace quenlix {

inline constexpr std::size_t kBlockCopySlack = 15;

// The plain form of CopyBlocksToZeroByte: CopyToZeroBytePlain.
inline ZeroByteCopy CopyBlocksToZeroBytePlain(std::uint8_t* to, const std::uint8_t* from, std::size_t size,
                                              std::uint8_t mark) {
  return CopyToZeroBytePlain(to, from, size, mark);
}

// The plain form of CopyBlocksToControlledZeroByte.
inline ZeroByteCopy CopyBlocksToControlledZeroBytePlain(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
  ZeroByteCopy copy;
  while (copy.copied < size) {
    const std::uint8_t byte = from[copy.copied];
    to[copy.copied++] = byte;
    if (byte == 0) {
      copy.zeroFound = true;
      break;
    }
    if (byte < 0x20) copy.markSeen = true;
  }
  return copy;
}

#if defined(QUENLIX_SSE2)
namespace block_copy {

// The copy of both forms; markLanes gives the lanes of a block that are
// marks, as a vector (for the zero byte's lane it may say either). Pairs of
// blocks go first only where texts are long (pairs true): a short text's
// zero byte mostly stands in its first pair.
template <bool pairs, typename MarkLanes>
inline ZeroByteCopy CopyBlocks(std::uint8_t* to, const std::uint8_t* from, std::size_t size, MarkLanes markLanes) {
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = 0;
  __m128i marked = zero;
  if constexpr (pairs) {
    // Two blocks at a time while both hold neither the zero byte nor the end.
    for (; size - i >= 32; i += 32) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
      const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16));
      if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(w, zero))) != 0) break;
      marked = _mm_or_si128(marked, _mm_or_si128(markLanes(v), markLanes(w)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 16), w);
    }
  }
  for (; i < size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
    const std::size_t left = size - i;
    const unsigned valid = left >= 16 ? 0xFFFFu : (1u << left) - 1;
    const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & valid;
    if (zeros != 0) {
      const auto at = static_cast<unsigned>(std::countr_zero(zeros));
      const unsigned before = (1u << at) - 1;  // the lanes in front of the zero byte
      const auto marks = static_cast<unsigned>(_mm_movemask_epi8(markLanes(v)));
      const bool markSeen = _mm_movemask_epi8(marked) != 0 || (marks & before) != 0;
      return ZeroByteCopy{i + at + 1, true, markSeen};
    }
    if (left < 16) {  // the end, in front of the block's end
      const auto marks = static_cast<unsigned>(_mm_movemask_epi8(markLanes(v)));
      return ZeroByteCopy{size, false, _mm_movemask_epi8(marked) != 0 || (marks & valid) != 0};
    }
    marked = _mm_or_si128(marked, markLanes(v));
  }
  return ZeroByteCopy{size, false, _mm_movemask_epi8(marked) != 0};
}

}  // namespace block_copy
#endif

// Copies from[0, size) to to up to and with the first zero byte, and tells
// whether the byte mark (not 0) stood in front of it: a message text read
// into the message buffer, its end found and its soft returns noted in the
// one pass.
inline ZeroByteCopy CopyBlocksToZeroByte(std::uint8_t* to, const std::uint8_t* from, std::size_t size,
                                         std::uint8_t mark) {
#if defined(QUENLIX_SSE2)
  const __m128i marks = _mm_set1_epi8(static_cast<char>(mark));
  return block_copy::CopyBlocks<true>(to, from, size, [&marks](__m128i v) { return _mm_cmpeq_epi8(v, marks); });
#else
  return CopyBlocksToZeroBytePlain(to, from, size, mark);
#endif
}

// As CopyBlocksToZeroByte, with markSeen telling whether a byte from 1 to
// 31 stood in front of the zero byte: a header text, whose control bytes
// the caller then replaces.
inline ZeroByteCopy CopyBlocksToControlledZeroByte(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
#if defined(QUENLIX_SSE2)
  const __m128i highest = _mm_set1_epi8(0x1F);
  return block_copy::CopyBlocks<false>(to, from, size,
                                       [&highest](__m128i v) { return _mm_cmpeq_epi8(_mm_min_epu8(v, highest), v); });
#else
  return CopyBlocksToControlledZeroBytePlain(to, from, size);
#endif
}

}  // namespace quenlix

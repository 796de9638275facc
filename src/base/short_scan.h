// Whether a short run of bytes (a header value, a name, an address) holds a
// byte that matters, for a writer that takes a clean run in one piece and
// goes byte by byte only when the answer is yes. What happens to such a
// byte is the writer's own rule, in plain code.
//
// byte_scan.h finds the first such byte and looks at the tail of a run one
// byte at a time; these runs are mostly shorter than two vectors, so the
// tail here is looked at in one more vector that overlaps the last one.
// Where the machine has SSE2 (and the build has not asked for the plain
// forms with QUENLIX_NO_SIMD), eight or sixteen bytes are compared at once;
// otherwise one at a time. Both forms give the same answer for every
// input, and neither reads a byte at or behind bytes[size).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_scan.h"

namespace quenlix {

// The plain form: what the fast form must give.
inline bool HasByteBelowPlain(const std::uint8_t* bytes, std::size_t size, std::uint8_t limit) {
  return FindByteBelowPlain(bytes, size, limit) < size;
}

// Whether one of bytes[0, size) is below limit (unsigned).
inline bool HasByteBelow(const std::uint8_t* bytes, std::size_t size, std::uint8_t limit) {
#if defined(QUENLIX_SSE2)
  if (limit == 0) return false;  // no byte is below 0, and limit - 1 below would wrap
  if (size >= 8) {
    // A byte is at most limit - 1 exactly when the unsigned minimum of the
    // two is the byte itself (SSE2 has no unsigned compare but this one).
    const __m128i highest = _mm_set1_epi8(static_cast<char>(limit - 1));
    const auto belowMask = [&highest](__m128i v) {
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, highest), v)));
    };
    if (size < 16) {
      // Two blocks of eight, overlapping in the middle; the upper lanes of
      // each are zero and not looked at.
      const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
      const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + size - 8));
      return ((belowMask(head) | belowMask(tail)) & 0xFFu) != 0;
    }
    // Blocks of sixteen, the last one ending at bytes[size - 1].
    for (std::size_t i = 0; size - i > 16; i += 16) {
      if (belowMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i))) != 0) return true;
    }
    return belowMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + size - 16))) != 0;
  }
#endif
  return HasByteBelowPlain(bytes, size, limit);
}

}  // namespace quenlix

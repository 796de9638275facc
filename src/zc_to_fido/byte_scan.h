// Finding the bytes of a ZConnect buffer that need more than a copy (NUL,
// LF, CR) sixteen at a time: header lines and texts are long runs of
// ordinary bytes between them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quenlix {

#if defined(__SSE2__)
// NUL, LF and (when crCounts) CR among sixteen bytes: bit i of in(v) is set
// when byte i of v is one of them.
struct SpecialBytes {
  explicit SpecialBytes(bool crCounts)
      : lf(_mm_set1_epi8(10)), cr(_mm_set1_epi8(static_cast<char>(crCounts ? 13 : 10))) {}
  unsigned in(__m128i v) const {
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()),
                                            _mm_cmpeq_epi8(v, lf)),
                               _mm_cmpeq_epi8(v, cr));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  }
  __m128i lf;
  __m128i cr;
};
#endif

// The length of the run at the start of bytes[0, size) without a NUL, an LF
// or (when crCounts) a CR.
inline std::size_t PlainRun(const std::uint8_t* bytes, std::size_t size, bool crCounts) {
  constexpr std::uint8_t kLf = 10;
  constexpr std::uint8_t kCr = 13;
  std::size_t i = 0;
#if defined(__SSE2__)
  const SpecialBytes special(crCounts);
  for (; i + 16 <= size; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    if (unsigned mask = special.in(v)) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  for (; i < size; ++i) {
    std::uint8_t byte = bytes[i];
    if (byte == 0 || byte == kLf || (crCounts && byte == kCr)) break;
  }
  return i;
}

// Copies the run at the start of from[0, size) without a NUL, an LF or
// (when crCounts) a CR to to and returns its length. Bytes of to behind the
// run, up to to[size), may be overwritten as well.
inline std::size_t CopyPlainRun(std::uint8_t* to, const std::uint8_t* from, std::size_t size,
                                bool crCounts) {
  constexpr std::uint8_t kLf = 10;
  constexpr std::uint8_t kCr = 13;
  std::size_t i = 0;
#if defined(__SSE2__)
  const SpecialBytes special(crCounts);
  for (; i + 16 <= size; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
    if (unsigned mask = special.in(v)) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  for (; i < size; ++i) {
    std::uint8_t byte = from[i];
    if (byte == 0 || byte == kLf || (crCounts && byte == kCr)) break;
    to[i] = byte;
  }
  return i;
}

}  // namespace quenlix

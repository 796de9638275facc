// Finding the next byte a reader has to look at in a run of bytes that are
// mostly plain text: header lines, message texts, the lines of a packed
// message. What happens to the byte found is the reader's own rule; this
// file only finds it, so each rule stands once, in plain code.
//
// Where the machine has SSE2 (every x86-64) sixteen bytes are compared at
// once; without it (and in the build with QUENLIX_NO_SIMD) one at a time.
// Both forms give the same index for every input, and neither reads a byte
// at or behind bytes[size).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The vector forms are built where the compiler targets SSE2, unless the
// build asks for the plain forms alone (QUENLIX_NO_SIMD); the compiler's
// own __SSE2__ is left as it is, for the headers that look at it.
#if defined(__SSE2__) && !defined(QUENLIX_NO_SIMD)
#define QUENLIX_SSE2 1
#include <emmintrin.h>
#endif

namespace quenlix {

// Up to three byte values a scan stops at; a value may stand more than once
// (a reader that stops at two values names one of them twice).
struct StopBytes {
  std::uint8_t a;
  std::uint8_t b;
  std::uint8_t c;
};

inline bool IsStopByte(std::uint8_t byte, StopBytes stops) {
  return byte == stops.a || byte == stops.b || byte == stops.c;
}

// The plain forms: one byte at a time. They are what the fast forms must
// give, and what a build without SSE2 runs.
inline std::size_t FindStopBytePlain(const std::uint8_t* bytes, std::size_t size, StopBytes stops) {
  std::size_t i = 0;
  while (i < size && !IsStopByte(bytes[i], stops)) ++i;
  return i;
}

// The bytes in front of the first stop byte copied to to; returns their
// count, as FindStopBytePlain.
inline std::size_t CopyToStopBytePlain(std::uint8_t* to, const std::uint8_t* from, std::size_t size, StopBytes stops) {
  const std::size_t found = FindStopBytePlain(from, size, stops);
  std::memcpy(to, from, found);
  return found;
}

inline std::size_t FindByteBelowPlain(const std::uint8_t* bytes, std::size_t size, std::uint8_t limit) {
  std::size_t i = 0;
  while (i < size && bytes[i] >= limit) ++i;
  return i;
}

// The index in bytes[0, size) of the first byte that is one of stops, or
// size when there is none.
inline std::size_t FindStopByte(const std::uint8_t* bytes, std::size_t size, StopBytes stops) {
  std::size_t i = 0;
#if defined(QUENLIX_SSE2)
  const __m128i a = _mm_set1_epi8(static_cast<char>(stops.a));
  const __m128i b = _mm_set1_epi8(static_cast<char>(stops.b));
  const __m128i c = _mm_set1_epi8(static_cast<char>(stops.c));
  for (; size - i >= 16; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)), _mm_cmpeq_epi8(v, c));
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit))) {
      return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
#endif
  return i + FindStopBytePlain(bytes + i, size - i, stops);
}

// FindStopByte and the copy of the bytes in front of the stop in one pass,
// for a reader that copies plain runs as it scans them: from[0, found) goes
// to to[0, found), and found is returned. The fast form stores each block
// of sixteen bytes it looked at whole, so that to[found, size) may hold
// bytes of from too: the caller owns to[0, size) and writes behind found
// what it writes anyway. Nothing at or behind to[size) is written.
inline std::size_t CopyToStopByte(std::uint8_t* to, const std::uint8_t* from, std::size_t size, StopBytes stops) {
  std::size_t i = 0;
#if defined(QUENLIX_SSE2)
  const __m128i a = _mm_set1_epi8(static_cast<char>(stops.a));
  const __m128i b = _mm_set1_epi8(static_cast<char>(stops.b));
  const __m128i c = _mm_set1_epi8(static_cast<char>(stops.c));
  for (; size - i >= 16; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)), _mm_cmpeq_epi8(v, c));
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit))) {
      return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
#endif
  return i + CopyToStopBytePlain(to + i, from + i, size - i, stops);
}

// The index in bytes[0, size) of the first byte below limit (unsigned), or
// size when there is none.
inline std::size_t FindByteBelow(const std::uint8_t* bytes, std::size_t size, std::uint8_t limit) {
  std::size_t i = 0;
#if defined(QUENLIX_SSE2)
  if (limit == 0) return size;  // no byte is below 0, and limit - 1 below would wrap
  // A byte is at most limit - 1 exactly when the unsigned minimum of the
  // two is the byte itself; SSE2 has no unsigned compare but this one.
  const __m128i highest = _mm_set1_epi8(static_cast<char>(limit - 1));
  for (; size - i >= 16; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(v, highest), v);
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(below))) {
      return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
#endif
  return i + FindByteBelowPlain(bytes + i, size - i, limit);
}

}  // namespace quenlix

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

// What a copy up to the next zero byte did (CopyToZeroBytePlain, and the
// packet reader's copy in whole blocks that it is the plain form of).
struct ZeroByteCopy {
  std::size_t copied = 0;  // bytes copied, the zero byte with them when found
  bool zeroFound = false;
  bool markSeen = false;  // one of the bytes copied is the mark
};

// The plain forms: one byte at a time. They are what the fast forms must
// give, and what a build without SSE2 runs.
inline std::size_t FindStopBytePlain(const std::uint8_t* bytes, std::size_t size, StopBytes stops) {
  std::size_t i = 0;
  while (i < size && !IsStopByte(bytes[i], stops)) ++i;
  return i;
}

// The index of the last byte in bytes[0, size) that is one of stops, or
// size when there is none: for a reader that looks back to the start of a
// line.
inline std::size_t FindLastStopBytePlain(const std::uint8_t* bytes, std::size_t size, StopBytes stops) {
  for (std::size_t i = size; i-- > 0;) {
    if (IsStopByte(bytes[i], stops)) return i;
  }
  return size;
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

inline ZeroByteCopy CopyToZeroBytePlain(std::uint8_t* to, const std::uint8_t* from, std::size_t size,
                                        std::uint8_t mark) {
  ZeroByteCopy copy;
  while (copy.copied < size) {
    const std::uint8_t byte = from[copy.copied];
    to[copy.copied++] = byte;
    if (byte == mark) copy.markSeen = true;
    if (byte == 0) {
      copy.zeroFound = true;
      break;
    }
  }
  return copy;
}

#if defined(QUENLIX_SSE2)
// The stop bytes spread over sixteen lanes, for the vector forms: hits has
// bit k set where byte k of the block is one of them.
struct StopVectors {
  explicit StopVectors(StopBytes stops)
      : a(_mm_set1_epi8(static_cast<char>(stops.a))),
        b(_mm_set1_epi8(static_cast<char>(stops.b))),
        c(_mm_set1_epi8(static_cast<char>(stops.c))) {}
  unsigned hits(__m128i block) const {
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, a), _mm_cmpeq_epi8(block, b)), _mm_cmpeq_epi8(block, c));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  }
  __m128i a;
  __m128i b;
  __m128i c;
};
#endif

// The index in bytes[0, size) of the first byte that is one of stops, or
// size when there is none.
inline std::size_t FindStopByte(const std::uint8_t* bytes, std::size_t size, StopBytes stops) {
  std::size_t i = 0;
#if defined(QUENLIX_SSE2)
  const StopVectors vectors(stops);
  for (; size - i >= 16; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    if (const unsigned mask = vectors.hits(v)) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  return i + FindStopBytePlain(bytes + i, size - i, stops);
}

// FindLastStopBytePlain sixteen bytes at a time from the end on; the bytes
// in front of the last full block go one at a time.
inline std::size_t FindLastStopByte(const std::uint8_t* bytes, std::size_t size, StopBytes stops) {
  std::size_t end = size;
#if defined(QUENLIX_SSE2)
  const StopVectors vectors(stops);
  for (; end >= 16; end -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + end - 16));
    if (const unsigned mask = vectors.hits(v)) return end - 16 + static_cast<std::size_t>(31 - std::countl_zero(mask));
  }
#endif
  const std::size_t found = FindLastStopBytePlain(bytes, end, stops);
  return found == end ? size : found;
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
  const StopVectors vectors(stops);
  for (; size - i >= 16; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
    if (const unsigned mask = vectors.hits(v)) return i + static_cast<std::size_t>(std::countr_zero(mask));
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

// The bytes below limit among the first min(size, 64) of bytes, as a mask:
// bit k is set when bytes[k] is one. For a reader that looks at many bytes
// of a run (every line end of a text) and would otherwise start a scan
// again behind each of them.
inline std::uint64_t BytesBelowMaskPlain(const std::uint8_t* bytes, std::size_t size, std::uint8_t limit) {
  const std::size_t n = size < 64 ? size : 64;
  std::uint64_t mask = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (bytes[k] < limit) mask |= std::uint64_t{1} << k;
  }
  return mask;
}

inline std::uint64_t BytesBelowMask(const std::uint8_t* bytes, std::size_t size, std::uint8_t limit) {
#if defined(QUENLIX_SSE2)
  if (limit == 0) return 0;
  const std::uint8_t* from = bytes;
  std::uint8_t padded[64];
  if (size < 64) {
    // The end of a run: its bytes in front of bytes that are not below
    // limit, so that nothing behind bytes[size) is read.
    std::memset(padded, limit, sizeof padded);
    std::memcpy(padded, bytes, size);
    from = padded;
  }
  // As in FindByteBelow: a byte is at most limit - 1 exactly when the
  // unsigned minimum of the two is the byte itself.
  const __m128i highest = _mm_set1_epi8(static_cast<char>(limit - 1));
  std::uint64_t mask = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * part));
    const auto bits = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, highest), v)));
    mask |= std::uint64_t{bits} << (16 * part);
  }
  return mask;
#else
  return BytesBelowMaskPlain(bytes, size, limit);
#endif
}

}  // namespace quenlix

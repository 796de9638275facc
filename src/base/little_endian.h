// Little-endian numbers in byte formats (least significant byte first).
#pragma once

#include <cstddef>
#include <cstdint>

namespace quenlix {

// The bytes 34 12 (hex) give 0x1234; building from single bytes works at any alignment.
inline std::uint16_t GetWord(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline void PutWord(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline std::uint32_t GetLong(const std::uint8_t* p) {
  // Each byte is widened before its shift, since a top byte of 0x80 or more would not fit a signed
  // int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace quenlix

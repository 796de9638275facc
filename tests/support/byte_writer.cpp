/*
 * Builds little-endian numbers in byte strings, over the bytes at an offset or at the end; wider
 * forms go through narrower ones.
 */
#include "support/byte_writer.h"

namespace quenlix::test {

void PutByteAt(std::string& bytes, std::size_t offset, std::uint8_t value) {
  if (bytes.size() <= offset) bytes.resize(offset + 1, '\0');
  bytes[offset] = static_cast<char>(value);
}

void PutWordAt(std::string& bytes, std::size_t offset, std::uint16_t value) {
  PutByteAt(bytes, offset, static_cast<std::uint8_t>(value & 0xFF));
  PutByteAt(bytes, offset + 1, static_cast<std::uint8_t>(value >> 8));
}

std::string Word(std::uint16_t value) {
  // The braces make a list of two chars; parentheses would mean a count and a fill character.
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

void AppendWord(std::string& bytes, std::uint16_t value) { bytes += Word(value); }

void AppendLong(std::string& bytes, std::uint32_t value) {
  // Low word first: 0x12345678 is appended as 78 56 34 12.
  AppendWord(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
  AppendWord(bytes, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace quenlix::test

// Little-endian numbers into test files (packets, the host's database
// files), written on their own: the program's accessors are what the tests
// check, so the tests do not borrow them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quenlix::test {

// The byte or word at offset; the string grows with zero bytes when needed.
void PutByteAt(std::string& bytes, std::size_t offset, std::uint8_t value);
void PutWordAt(std::string& bytes, std::size_t offset, std::uint16_t value);

// The two bytes of a word, low byte first.
std::string Word(std::uint16_t value);
void AppendWord(std::string& bytes, std::uint16_t value);
// The four bytes of a double word, low byte first.
void AppendLong(std::string& bytes, std::uint32_t value);

}  // namespace quenlix::test

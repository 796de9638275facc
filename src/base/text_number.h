// The rule for reading a number from text that the whole system uses:
// address parts, date fields, zone hours, Via lines and parameters.
#pragma once

#include <cstdint>
#include <string_view>

namespace quenlix {

// Reads a number: leading blanks skipped, an optional "+" or "-", a "$"
// makes the digits hexadecimal, then at least one digit and nothing else.
// The value must fit a signed 32-bit number. Returns false otherwise and
// leaves value unchanged.
bool ReadTextNumber(std::string_view text, std::int32_t& value);

// ReadTextNumber for a 16-bit word: the low 16 bits of the number are
// stored, so -1 gives 65535. Returns false and leaves word unchanged when
// the text is no number.
bool ReadTextWord(std::string_view text, std::uint16_t& word);

}  // namespace quenlix

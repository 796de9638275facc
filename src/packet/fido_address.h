// FidoNet address text: zone:net/node.point, and the rule for reading a
// number from text that the whole system uses.
#pragma once

#include <cstdint>
#include <string_view>

#include "run/text.h"

namespace quenlix {

struct FidoAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;
};

// Reads a number: leading blanks skipped, an optional "+" or "-", a "$"
// makes the digits hexadecimal, then at least one digit and nothing else.
// The value must fit a signed 32-bit number. Returns false otherwise and
// leaves value unchanged.
bool ReadTextNumber(std::string_view text, std::int32_t& value);

// ReadTextNumber for a 16-bit word: the low 16 bits of the number are
// stored, so -1 gives 65535. Returns false and leaves word unchanged when
// the text is no number.
bool ReadTextWord(std::string_view text, std::uint16_t& word);

// Fills address from text. All four words are set to 0 first and then part by
// part; on failure the parts read so far keep their values, the rest is 0.
// Returns true when the whole text was read. The low 16 bits of each number
// are stored, so -1 gives 65535.
bool ParseFidoAddress(std::string_view text, FidoAddress& address);

// zone:net/node (3D) and, with a point other than 0, zone:net/node.point (4D).
Text<64> FormatFidoAddress3D(const FidoAddress& address);
Text<64> FormatFidoAddress4D(const FidoAddress& address);

}  // namespace quenlix

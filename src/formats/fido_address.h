// FidoNet address text: zone:net/node.point. Its parts are read by the
// number rule of base/text_number.h, which the whole system uses.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "base/text_number.h"

namespace quenlix {

struct FidoAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;
};

// Fills address from text. All four words are set to 0 first and then part by
// part; on failure the parts read so far keep their values, the rest is 0.
// Returns true when the whole text was read. The low 16 bits of each number
// are stored, so -1 gives 65535.
bool ParseFidoAddress(std::string_view text, FidoAddress& address);

// zone:net/node (3D) and, with a point other than 0, zone:net/node.point (4D).
Text<64> FormatFidoAddress3D(const FidoAddress& address);
Text<64> FormatFidoAddress4D(const FidoAddress& address);

}  // namespace quenlix

// The names of the programs that write packets, by the product code of a
// packet header.
#pragma once

#include <array>
#include <bitset>

#include "base/text.h"

namespace quenlix {

// Product names by packet product code 0 to 511.
struct ProductNames {
  std::array<LineText, 512> names;
  std::bitset<512> present;
};

}  // namespace quenlix

// Translation tables for the upper half of code page 437, read from
// QUENLIX.XLT and chosen by the declared character set of a message.
#pragma once

#include <array>
#include <cstdint>

#include "base/text.h"

namespace quenlix {

struct XlatTable {
  Text<16> name;                        // upper-cased
  std::array<std::uint8_t, 128> map{};  // map[c - 0x80] replaces c
};

struct XlatTables {
  std::array<XlatTable, 4> tables;
  int count = 0;
};

}  // namespace quenlix

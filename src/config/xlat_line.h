// Line rule of QUENLIX.XLT: comments, table headers "[name]" and entries
// "source target" of two hexadecimal digits each.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "config/xlat_tables.h"

namespace quenlix {

enum class XlatLineKind : std::uint8_t { Skip, Header, Entry };

struct XlatLine {
  XlatLineKind kind = XlatLineKind::Skip;
  Text<16> name;             // Header: upper-cased
  std::uint32_t source = 0;  // Entry
  std::uint32_t target = 0;  // Entry
};

// Lines are taken as written: no blanks are removed before the rules apply.
XlatLine ParseXlatLine(std::string_view line);

// Starts a new table (identity map) or changes one entry of the last table;
// false when a fifth header asks to stop reading.
bool ApplyXlatLine(XlatTables& tables, const XlatLine& line);

}  // namespace quenlix

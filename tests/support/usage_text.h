// The usage text as the host shows it, written out by hand line for line;
// 0x81, 0x84 and 0x94 are the umlauts of code page 437.
#pragma once

#include <string>
#include <string_view>

namespace quenlix::test {

// The whole usage text in code page 437, every line ended by LF, as a
// console line ends.
std::string ExpectedUsageText();

// Console text as the "C" locale (ASCII) gets it: CR LF as LF, and the code
// page 437 letters the program's texts use in their plain forms (0x84
// "ae", 0x99 "Oe", 0xE1 "ss", 0xAF ">", ...). Worked out by hand from the
// plain forms, not from the program's table.
std::string InCLocale(std::string_view cp437);

}  // namespace quenlix::test

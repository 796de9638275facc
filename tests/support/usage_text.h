// The usage text as the host shows it, written out by hand line for line;
// 0x81, 0x84 and 0x94 are the umlauts of code page 437.
#pragma once

#include <string>

namespace quenlix::test {

// The whole usage text, every line ended by CR LF.
std::string ExpectedUsageText();

}  // namespace quenlix::test

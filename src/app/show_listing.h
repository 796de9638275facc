// The lines of the --show listing. They are console lines like any other:
// code page 437 bytes, shown in UTF-8 where the console layer is asked to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/input_block.h"

namespace quenlix {

// text with each control byte (below 0x20, and 0x7F) in caret notation
// ("^A" for 0x01, "^[" for ESC, "^?" for 0x7F), as cat -v shows them: a
// kludge keeps its 0x01, a damaged or hostile file holds anything, and
// none of it may drive the terminal the listing is read on. Bytes from
// 0x80 on are text of code page 437 and stay.
std::string VisibleText(std::string_view text);

// One listing line "  label value", the label padded to a column of 12 so
// that the values line up; value is shown with VisibleText.
void ShowField(std::string_view label, std::string_view value);

// The status a listing ends with when a file it listed is damaged: cut
// off, or no packet or buffer a run would take whole. 10, as the -zf run
// ends on a faulty buffer.
inline constexpr int kShowDamagedStatus = 10;

// A line that says the file being listed is damaged: written as any other
// line, and remembered for the status.
void ShowDamageLine(std::string_view line);
// Whether a damage line was written since the last call; clears it.
bool TakeShowDamage();

// The decimal digits of a count or an offset.
std::string DecimalText(std::uint64_t value);

// " of message " and the number, the end of a line about a message's fault.
std::string OfMessage(std::uint64_t number);

// The file offset of the byte at input's position.
std::uint64_t InputOffset(const InputBlock& input);

}  // namespace quenlix

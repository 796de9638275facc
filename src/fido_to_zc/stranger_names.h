// Names from a packet that the host takes as names of its own: the file of
// a file attach (FILE) and the echo area, which becomes a board under the
// board path (EMP). The sender chooses both, so each is made a plain name
// before it reaches the buffer.
#pragma once

#include <string_view>

#include "base/text.h"

namespace quenlix {

// A file name that a DOS or Windows host would take for a drive, a device
// or a stream, made a plain file name: every ":" becomes "_" ("C:AUTOEXEC.
// BAT" -> "C_AUTOEXEC.BAT", "x.txt:stream" -> "x.txt_stream"), and a name
// whose part before the first "." is a device name (CON, PRN, AUX, NUL,
// COM1-COM9, LPT1-LPT9, in any case, blanks behind it ignored) gets "_" in
// front ("PRN.TXT" -> "_PRN.TXT"). Every other name stays as it is.
FieldText PlainFileName(std::string_view name);

// An area name with only the bytes an area name may hold: a blank (also
// the 0xFF blank of code page 437), "@" (the board would read as a personal
// address), a control byte or DEL, and "/" or "\" (a board level of its
// own, or a step up with "..") become "_"; so do the dots of an area that
// is "." or "..". An area of plain letters, digits and marks stays as it is.
void KeepAreaNameBytes(FieldText& area);

}  // namespace quenlix

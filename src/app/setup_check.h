// quenlix --check: the set-up of a point, read as a run reads it and
// explained, for the person who sets it up. Nothing is written.
#pragma once

namespace quenlix {

// Reads QUENLIX.CFG (with BOXEN.DB1 and the PCFILE list), QUENLIX.XLT,
// ZFIDO.CFG and XPOINT.CFG the way a run does (their readers' own lines
// included), lists what they gave (program directory, host directory, log
// file, time zone, the path definitions from the boxes, ZFIDO.CFG or PATH
// lines, the translation tables), then one line per problem: a file that
// cannot be read, a keyword QUENLIX.CFG does not know or a line without
// "=", LOGDIR without its closing "/", AUTOEXEC/ or BAD/ in the host
// directory missing or not writable, TIMEZONE not the zone of the system
// clock (TZ). Returns 0 when there is none, 1 otherwise (or the DOS code of
// a failed write of the listing).
int CheckSetup();

}  // namespace quenlix

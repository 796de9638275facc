// File requests: a personal mail to "FILE REQUEST" becomes a line of the
// request file that travels beside the packet (option -r), and the date
// arithmetic that request lines and the error report share.
//
// A request line is  name [" !" password] [" +" eight hex digits]  CR LF,
// the hex digits being the seconds since 1970 of the "newer than" date.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "platform/clock.h"

namespace quenlix {
struct RunLog;

// Turns the subject of one request mail into a line of the request file
// fileName (nnnnmmmm.REQ of the packet, in the current directory; appended, created
// when missing) and writes its run-log lines: "Erstelle <file>", "Request:
// <subject>" and, for a date that is not three numbers, the two syntax lines.
// A password never reaches the run log or the console. A file that cannot be
// written loses the entry without a message and without a half line; the run
// goes on. A day of 0 in the date means now (the run's start time).
void WriteFileRequest(RunLog& log, const platform::DateTime& now, std::string_view fileName,
                      std::string_view subjectText);

// The request line made from a subject (blanks removed, password marked with
// " !", date as " +" and HexLong of UnixSeconds), without CR LF. syntaxOk is
// false when a date part does not read as a number. now stands in for a day
// of 0. Empty for a subject of blanks alone.
LineText RequestEntry(std::string_view subjectText, const platform::DateTime& now, bool& syntaxOk);

// The entry without its password part (" !" up to the next blank or the
// end), as it may be shown in the run log.
LineText EntryWithoutPassword(std::string_view entry);

// The subject as the run log shows it: every "/" that is followed by a
// character other than "+", "-" and 0-9, and the text behind it up to the
// next "/" or the end, are left out.
LineText SubjectWithoutPassword(std::string_view subjectText);

// Seconds since 1 January 1970 00:00:00 of the same clock (no zone shift),
// counting every fourth year as a leap year, in 32-bit arithmetic that wraps
// as the DOS original did (so garbage dates give a value, never a fault).
// Years below 1900 are 2000 + year below 70, else 1900 + year. A day of 0
// means now: all six parts are then taken from now (the run's start time,
// which the platform clock gave once).
std::int32_t UnixSeconds(std::uint16_t day, std::uint16_t month, std::uint16_t year, std::uint16_t hour,
                         std::uint16_t minute, std::uint16_t second, const platform::DateTime& now);

}  // namespace quenlix

// File requests: a personal mail to "FILE REQUEST" becomes a line of the
// request file that travels beside the packet (option -r), and the date
// arithmetic that request lines and the error report share.
#pragma once

#include <cstdint>
#include <string_view>

namespace quenlix {
struct Run;

// Turns the subject of one request mail into a line of the request file
// run.addresses.requestFileName (appended, created when missing) and writes
// its run-log lines. A file that cannot be written loses the entry without a
// message; the run goes on.
void WriteFileRequest(Run& run, std::string_view subjectText);

// Seconds since 1 January 1970 00:00:00 of the same clock (no zone shift),
// counting every fourth year as a leap year. A day of 0 means now: all six
// parts are then taken from the current date and time.
std::int32_t UnixSeconds(std::uint16_t day, std::uint16_t month, std::uint16_t year,
                         std::uint16_t hour, std::uint16_t minute, std::uint16_t second);

}  // namespace quenlix

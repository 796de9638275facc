// The date and time of the run as a ZConnect EDA value: fourteen digits in
// universal time followed by the host's time-zone text.
#pragma once

#include <string_view>

#include "platform/clock.h"
#include "run/text.h"

namespace quenlix {
struct Run;

// The run's start time (taken once from the system clock before any file
// was read) shifted from the TIMEZONE zone to universal time, followed by
// the TIMEZONE text: 24 December 1997 18:30:00 with W+1 gives
// 19971224173000W+1. A zone text whose 2nd and 3rd characters are not a
// number shifts by 0 hours.
Text<160> ZConnectNow(const Run& run);

// The same for any local time and zone text.
Text<160> ZConnectDate(const platform::DateTime& local, std::string_view timeZone);

}  // namespace quenlix

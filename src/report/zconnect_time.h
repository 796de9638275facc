// The date and time of the run as a ZConnect EDA value: fourteen digits in
// universal time followed by the host's time-zone text.
#pragma once

#include "base/text.h"

namespace quenlix {
struct Run;

// The run's start time (taken once from the system clock before any file
// was read) shifted from the TIMEZONE zone to universal time, followed by
// the TIMEZONE text: 24 December 1997 18:30:00 with W+1 gives
// 19971224173000W+1; a zone with minutes shifts by them too (W+5:30). A
// zone text without an offset shifts by 0. ZConnectDate (base/date_shift.h)
// does the same for any local time.
FieldText ZConnectNow(const Run& run);

}  // namespace quenlix

// The shift of a 14-digit date (year, month, day, hour, minute, second) by
// the zone hours that follow it, as the -zf side needs it: EDA values from
// universal time to the sender's local time, and the run's own clock to
// universal time for the Via line.
#pragma once

#include <string_view>

#include "run/text.h"

namespace quenlix {

// date holds 14 digits and at its positions 16-17 (from 1) a signed zone
// offset, as in 19970105123456W+1. direction +1 turns local time into
// universal time, -1 the other way. Returns 14 digits followed by timeZone.
// Unreadable fields read as 0 and take their defaults (year 1990, month and
// day 1); a missing offset shifts by 0 hours; one day of carry at most, leap
// years every fourth year.
Text255 ShiftEdaByZone(std::string_view date, int direction, std::string_view timeZone);

}  // namespace quenlix

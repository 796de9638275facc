// The shift of a ZConnect date by the zone hours, which both directions and
// the error report use: -fz turns a Fido message's local date into the
// universal time of its EDA line, -zf turns an EDA value back into the
// sender's local time, and the run's own clock goes to universal time for
// the Via line and the report mail.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"
#include "platform/clock.h"

namespace quenlix {

// The shifted date of a text that holds 14 digits (year, month, day, hour,
// minute, second) and at its positions 16-17 a signed zone offset, as in
// 19970105123456W+1. direction +1 turns local time into universal time, -1
// the other way. The result is 14 digits followed by timeZone. Fields and
// zone are read by the number rule of address texts (leading blanks, a sign,
// "$" for hexadecimal); a field that is not a number reads as 0 and takes its
// default (year 1990, month and day 1, a negative hour, minute or second 0);
// a zone that is not a number shifts by 0 hours. One day of carry at most,
// with every year divisible by 4 a leap year; a zone so large that one carry
// leaves a negative hour writes it as 00.
Text255 ShiftedDate(std::string_view date, int direction, std::string_view timeZone);

// Replaces date by its shifted form, cut to the capacity.
template <std::size_t N>
void ShiftDateByZone(Text<N>& date, int direction, std::string_view timeZone) {
  date = ShiftedDate(date.view(), direction, timeZone);
}

// A local date and time in the zone of timeZone as an EDA value in universal
// time: its 14 digits followed by timeZone, shifted by ShiftDateByZone with
// direction +1 (24 December 1997 18:30:00 with W+1 gives 19971224173000W+1).
// A field of 0 or less takes the default of the shift.
Text<160> ZConnectDate(const platform::DateTime& local, std::string_view timeZone);

}  // namespace quenlix

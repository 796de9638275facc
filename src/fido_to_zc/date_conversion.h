// The date of a Fido message as an EDA value in universal time, and the
// shift of a 14-digit date by the zone hours.
#pragma once

#include <cstddef>
#include <string_view>

#include "config/settings.h"
#include "fido_to_zc/message_fields.h"
#include "run/text.h"

namespace quenlix {

// Stage 9: brings dateText into the standard 19-character form
// "DD Mon YY  HH:MM:SS" (a weekday in front is dropped and seconds 00 added;
// a shorter text is rebuilt and kept as received in orgDate), assembles
// edaText (century, year, month, day, time, TIMEZONE) and shifts it to
// universal time. The two-digit year goes into the century that puts it at
// most 20 years after the start date's year. A date text longer than 19
// characters is used as it stands.
void ConvertMessageDate(const Settings& settings, MessageFields& fields);

// The four-digit year of a two-digit year yy (0-99) for a run in startYear:
// the year ending in yy that lies between 79 years before and 20 years
// after startYear (in 2026, 97 is 1997 and 27 is 2027).
int YearOfTwoDigits(int yy, int startYear);

// The shifted date of a text that holds 14 digits (year, month, day, hour,
// minute, second) and at its positions 16-17 a signed zone offset, as in
// 19970105123456W+1. direction +1 turns local time into universal time, -1
// the other way. The result is 14 digits followed by timeZone. A field that
// is not a number reads as 0 and takes its default (year 1990, month and
// day 1); a zone that is not a number shifts by 0 hours; one day of carry at
// most, with every year divisible by 4 a leap year.
Text255 ShiftedDate(std::string_view date, int direction, std::string_view timeZone);

// Replaces date by its shifted form, cut to the capacity.
template <std::size_t N>
void ShiftDateByZone(Text<N>& date, int direction, std::string_view timeZone) {
  date = ShiftedDate(date.view(), direction, timeZone);
}

}  // namespace quenlix

// The date of a Fido message as an EDA value in universal time.
#pragma once

#include "base/text.h"
#include "config/settings.h"
#include "fido_to_zc/message_fields.h"

namespace quenlix {

// Brings dateText into the standard 19-character form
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

}  // namespace quenlix

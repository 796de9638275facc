// The date of a Fido message as an EDA value in universal time.
#pragma once

#include <string_view>

#include "base/text.h"
#include "config/settings.h"
#include "fido_to_zc/message_fields.h"

namespace quenlix {

// Brings dateText into the standard 19-character form
// "DD Mon YY  HH:MM:SS" (a weekday in front is dropped and seconds 00 added;
// a shorter text is rebuilt and kept as received in orgDate), assembles
// edaText (century, year, month, day, time, zone) and shifts it to
// universal time. The zone is the sender's when the message carries a
// well-formed TZUTC kludge (fields.tzutc), written as SenderZoneText gives
// it; otherwise it is TIMEZONE. The two-digit year goes into the century
// that puts it at most 20 years after the start date's year. A date text
// longer than 19 characters is used as it stands.
void ConvertMessageDate(const Settings& settings, MessageFields& fields);

// The offset in minutes of a TZUTC kludge value (FTS-4008): four digits
// "hhmm", with "-" in front west of Greenwich; a "+" in front is taken too,
// and blanks around the value are not looked at. Hours above 23 or minutes
// above 59, fewer or more digits, or anything else make the value malformed:
// false, and minutes is 0.
bool TzutcOffsetMinutes(std::string_view value, int& minutes);

// The zone text of an offset in minutes, in the host's form: hostZone
// itself when it has the same offset; otherwise hostZone's letter ("W" when
// it has none), the sign and the hours without leading zero, and ":" with
// two digits of minutes when there are any ("W-8", "W+10", "W+5:30",
// "W+0"). ZoneOffsetMinutes reads it back as the same offset.
Text<8> SenderZoneText(std::string_view hostZone, int minutes);

// The four-digit year of a two-digit year yy (0-99) for a run in startYear:
// the year ending in yy that lies between 79 years before and 20 years
// after startYear (in 2026, 97 is 1997 and 27 is 2027).
int YearOfTwoDigits(int yy, int startYear);

}  // namespace quenlix

// The shift of a ZConnect date by its zone's offset, which both directions and
// the error report use: -fz turns a Fido message's local date into the
// universal time of its EDA line, -zf turns an EDA value back into the
// sender's local time, and the run's own clock goes to universal time for
// the Via line and the report mail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "base/text_utils.h"
#include "platform/clock.h"

namespace quenlix {

// The offset from universal time, in minutes, of a zone text as the host
// writes it behind the 14 digits of a date: the zone's letter, a sign, one or
// two digits of hours and optionally ":" and two digits of minutes. "W+1" is
// 60, "W+10" 600, "W-3:30" -210, "W+5:30" 330. In place of the sign there
// may stand one blank or nothing ("W 1" and "W1" are 60, as the number rule
// of address texts reads them). Whatever follows the offset is not looked
// at. Returns false and sets minutes to 0 when the text holds no offset:
// fewer than two characters, no digit where the hours begin, hours above 23
// or minutes above 59. Reads nothing outside zone.
bool ZoneOffsetMinutes(std::string_view zone, int& minutes);

// The shifted date of a text that holds 14 digits (year, month, day, hour,
// minute, second) and from its position 15 on a zone text, as in
// 19970105123456W+1 or 19970105123456W-3:30. direction +1 turns local time
// into universal time, -1 the other way, by the offset ZoneOffsetMinutes
// reads from the zone text. The result is 14 digits followed by timeZone.
// Fields are read by the number rule of address texts (leading blanks, a
// sign, "$" for hexadecimal); a field that is not a number reads as 0 and
// takes its default (year 1990, month and day 1, a negative hour, minute or
// second 0); a zone text without an offset shifts by 0. One day of carry at
// most, with every year divisible by 4 a leap year; minutes carry into the
// hour only when the offset has minutes of its own.
LineText ShiftedDate(std::string_view date, int direction, std::string_view timeZone);

// Whether the 14 digits at the front of date name a moment that exists:
// fields read as ShiftedDate reads them (one that is no number takes its
// default), hour at most 23, minute and second at most 59, month 1 to 12
// and the day within its month. A date such as 19990231749999 is none.
bool IsValidDate(std::string_view date);

// The six fields of the 14 digits of a date, read as ShiftedDate reads
// them (defaults taken), for a caller that checks and shifts one date:
// the digits are read once.
struct DateParts {
  std::int32_t year, month, day, hour, minute, second;
};
DateParts ReadDateParts(std::string_view date);
// IsValidDate of the date the parts were read from.
bool IsValidDate(const DateParts& parts);
// The shift of ShiftedDate by offsetMinutes (as ZoneOffsetMinutes gives it).
void ShiftDateParts(DateParts& parts, int direction, int offsetMinutes);
// Appends the fourteen digits of parts, as ShiftedDate writes them.
template <std::size_t N>
void AppendDateDigits(Text<N>& text, const DateParts& parts);

// The fourteen digits of parts into digits; false when a field is below 0
// or wider than its place, which the caller writes field by field.
bool WriteDateDigits(const DateParts& parts, char (&digits)[14]);

template <std::size_t N>
void AppendDateDigits(Text<N>& text, const DateParts& parts) {
  if (char digits[14]; WriteDateDigits(parts, digits)) {
    text.append(std::string_view(digits, sizeof digits));
    return;
  }
  // A field below 0 is written as 0, one too wide for its place whole.
  const auto digits = [](std::int32_t value) { return value < 0 ? 0u : static_cast<std::uint32_t>(value); };
  AppendZeroPadded<4>(text, digits(parts.year));
  AppendZeroPadded<2>(text, digits(parts.month));
  AppendZeroPadded<2>(text, digits(parts.day));
  AppendZeroPadded<2>(text, digits(parts.hour));
  AppendZeroPadded<2>(text, digits(parts.minute));
  AppendZeroPadded<2>(text, digits(parts.second));
}

// Replaces date by its shifted form, cut to the capacity.
template <std::size_t N>
void ShiftDateByZone(Text<N>& date, int direction, std::string_view timeZone) {
  date = ShiftedDate(date.view(), direction, timeZone);
}

// A local date and time in the zone of timeZone as an EDA value in universal
// time: its 14 digits followed by timeZone, shifted by ShiftDateByZone with
// direction +1 (24 December 1997 18:30:00 with W+1 gives 19971224173000W+1).
// A field of 0 or less takes the default of the shift.
FieldText ZConnectDate(const platform::DateTime& local, std::string_view timeZone);

}  // namespace quenlix

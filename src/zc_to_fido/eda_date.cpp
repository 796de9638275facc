/*
 * Shifts the hour of a date by the zone hours in the same text and carries an overrun through day,
 * month and year. Field and ZoneHours turn unreadable parts into 0, so ShiftEdaByZone can set its
 * defaults before it calculates. The carry must run from hour to year, since each step tests what
 * the one before left.
 */
#include "zc_to_fido/eda_date.h"

#include "run/text_utils.h"

namespace quenlix {

namespace {

// A field of the date: leading blanks skipped, then decimal digits; anything
// else (or nothing) reads as 0.
int Field(std::string_view date, std::size_t from, std::size_t width) {
  if (from >= date.size()) return 0;
  std::string_view field = date.substr(from, width);
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i == field.size()) return 0;
  int value = 0;
  for (; i < field.size(); ++i) {
    // A blank behind a digit also ends up here: " 5" gives 5, "5 " gives 0.
    if (field[i] < '0' || field[i] > '9') return 0;
    value = value * 10 + (field[i] - '0');
  }
  return value;
}

// The signed zone offset at positions 16-17: a sign or digit, then a digit.
int ZoneHours(std::string_view date) {
  if (date.size() < 16) return 0;
  std::string_view zone = date.substr(15, 2);
  int sign = 1;
  std::size_t i = 0;
  if (zone[0] == '+' || zone[0] == '-') {
    sign = zone[0] == '-' ? -1 : 1;
    i = 1;
  }
  // A sign with no digit behind it counts as no offset.
  if (i >= zone.size()) return 0;
  int value = 0;
  for (; i < zone.size(); ++i) {
    if (zone[i] < '0' || zone[i] > '9') return 0;
    value = value * 10 + (zone[i] - '0');
  }
  return sign * value;
}

int LastDay(int month, int year) {
  switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return year % 4 == 0 ? 29 : 28;
    default: return 31;  // 0 is December of the year before
  }
}

}  // namespace

Text255 ShiftEdaByZone(std::string_view date, int direction, std::string_view timeZone) {
  int year = Field(date, 0, 4);
  int month = Field(date, 4, 2);
  int day = Field(date, 6, 2);
  int hour = Field(date, 8, 2);
  int minute = Field(date, 10, 2);
  int second = Field(date, 12, 2);
  if (year <= 0) year = 1990;
  if (month <= 0) month = 1;
  if (day <= 0) day = 1;
  hour -= direction * ZoneHours(date);
  if (hour < 0) {
    hour += 24;
    --day;
  } else if (hour > 23) {
    hour -= 24;
    ++day;
  }
  if (day > LastDay(month, year)) {
    day = 1;
    ++month;
  }
  // The day was at least 1 before the shift, so 0 can only come from the backward carry. With
  // direction 1, 19970101003000W+1 goes to hour 23, day 0, month 0; LastDay(0) gives 31, and the
  // year step below makes it 19961231233000.
  if (day == 0) {
    --month;
    day = LastDay(month, year);
  }
  if (month == 0) {
    --year;
    month = 12;
  } else if (month == 13) {
    ++year;
    month = 1;
  }
  Text255 result;
  result.append(ZeroPadded(static_cast<std::uint32_t>(year), 4).view());
  result.append(ZeroPadded(static_cast<std::uint32_t>(month), 2).view());
  result.append(ZeroPadded(static_cast<std::uint32_t>(day), 2).view());
  result.append(ZeroPadded(static_cast<std::uint32_t>(hour), 2).view());
  result.append(ZeroPadded(static_cast<std::uint32_t>(minute), 2).view());
  result.append(ZeroPadded(static_cast<std::uint32_t>(second), 2).view());
  result.append(timeZone);
  return result;
}

}  // namespace quenlix

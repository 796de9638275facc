#include "base/date_shift.h"

#include <cstdint>
#include <iterator>

#include "base/text_number.h"
#include "base/text_utils.h"

namespace quenlix {

namespace {

// The field of width characters at the 1-based position; 0 when the date is
// too short or the field is not a number.
std::int32_t DateField(std::string_view date, std::size_t position, std::size_t width) {
  if (position - 1 >= date.size()) return 0;
  const std::string_view field = date.substr(position - 1, width);
  // A field of digits alone, as nearly every date has them, is read here;
  // anything else goes by the whole number rule.
  std::int32_t value = 0;
  std::size_t k = 0;
  for (; k < field.size() && field[k] >= '0' && field[k] <= '9'; ++k) value = value * 10 + (field[k] - '0');
  if (k == field.size()) return value;
  value = 0;
  if (!ReadTextNumber(field, value)) return 0;
  return value;
}

bool IsLeapYear(std::int32_t year) { return year % 4 == 0; }

// Days of a month; month 0 stands for December of the year before.
std::int32_t LastDay(std::int32_t month, std::int32_t year) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 2: return IsLeapYear(year) ? 29 : 28;
    default: return 31;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The six fields of 14 digits at the front of date, with the defaults of
// ReadDateParts; false when one of them is no digit. Nearly every date
// is so, and needs no look at the number rule.
bool ReadDigitParts(std::string_view date, DateParts& d) {
  int digits[14];
  for (std::size_t i = 0; i < 14; ++i) {
    digits[i] = date[i] - '0';
    if (digits[i] < 0 || digits[i] > 9) return false;
  }
  const auto two = [&digits](std::size_t at) { return digits[at] * 10 + digits[at + 1]; };
  d.year = two(0) * 100 + two(2);
  d.month = two(4);
  d.day = two(6);
  d.hour = two(8);
  d.minute = two(10);
  d.second = two(12);
  if (d.year == 0) d.year = 1990;
  if (d.month == 0) d.month = 1;
  if (d.day == 0) d.day = 1;
  return true;
}

}  // namespace

bool ZoneOffsetMinutes(std::string_view zone, int& minutes) {
  minutes = 0;
  // The offset begins behind the zone's letter.
  std::size_t i = 1;
  bool negative = false;
  if (i < zone.size() && (zone[i] == '+' || zone[i] == '-' || zone[i] == ' ')) {
    negative = zone[i] == '-';
    ++i;
  }
  if (i >= zone.size() || !IsDigit(zone[i])) return false;
  int hours = zone[i++] - '0';
  if (i < zone.size() && IsDigit(zone[i])) hours = hours * 10 + (zone[i++] - '0');
  int extra = 0;
  if (i + 2 < zone.size() && zone[i] == ':' && IsDigit(zone[i + 1]) && IsDigit(zone[i + 2])) {
    extra = (zone[i + 1] - '0') * 10 + (zone[i + 2] - '0');
  }
  if (hours > 23 || extra > 59) return false;
  const int total = hours * 60 + extra;
  minutes = negative ? -total : total;
  return true;
}

// The fields of a ZConnect date; one below its least value takes its
// default (year 1990, month and day 1, a time field 0).
DateParts ReadDateParts(std::string_view date) {
  if (date.size() >= 14) {
    if (DateParts d; ReadDigitParts(date, d)) return d;
  }
  DateParts d{DateField(date, 1, 4), DateField(date, 5, 2),  DateField(date, 7, 2),
              DateField(date, 9, 2), DateField(date, 11, 2), DateField(date, 13, 2)};
  if (d.year <= 0) d.year = 1990;
  if (d.month <= 0) d.month = 1;
  if (d.day <= 0) d.day = 1;
  if (d.hour < 0) d.hour = 0;
  if (d.minute < 0) d.minute = 0;
  if (d.second < 0) d.second = 0;
  return d;
}

// A time field below 0 reads as 0 here, which changes none of the limits.
bool IsValidDate(const DateParts& d) {
  return d.month <= 12 && d.day <= LastDay(d.month, d.year) && d.hour <= 23 && d.minute <= 59 && d.second <= 59;
}

bool IsValidDate(std::string_view date) { return IsValidDate(ReadDateParts(date)); }

namespace {

// Takes the offset off the time (direction 1: local into universal time)
// or adds it (-1), carrying into the day by at most one.
void ShiftTime(DateParts& d, int direction, int offset) {
  // A zone of whole hours leaves the minutes alone, so that a minute field
  // beyond 59 stays as it came, as the shift always did.
  const int shiftMinutes = direction * (offset % 60);
  if (shiftMinutes != 0) {
    d.minute -= shiftMinutes;
    if (d.minute < 0) {
      d.minute += 60;
      --d.hour;
    } else if (d.minute > 59) {
      d.minute -= 60;
      ++d.hour;
    }
  }
  d.hour -= direction * (offset / 60);
  if (d.hour < 0) {
    d.hour += 24;
    --d.day;
  } else if (d.hour > 23) {
    d.hour -= 24;
    ++d.day;
  }
}

// A day one beyond its month, or 0, into the next or the last month and
// year.
void CarryDay(DateParts& d) {
  if (d.day > LastDay(d.month, d.year)) {
    d.day = 1;
    ++d.month;
  }
  if (d.day == 0) {
    --d.month;
    d.day = LastDay(d.month, d.year);
  }
  if (d.month == 0) {
    --d.year;
    d.month = 12;
  } else if (d.month == 13) {
    ++d.year;
    d.month = 1;
  }
}

}  // namespace

bool WriteDateDigits(const DateParts& parts, char (&digits)[14]) {
  const auto fits = [](std::int32_t value, std::int32_t limit) {
    return static_cast<std::uint32_t>(value) <= static_cast<std::uint32_t>(limit);
  };
  if (!fits(parts.year, 9999) || !fits(parts.month, 99) || !fits(parts.day, 99) || !fits(parts.hour, 99) ||
      !fits(parts.minute, 99) || !fits(parts.second, 99)) {
    return false;
  }
  const auto two = [&digits](std::size_t at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    digits[at] = static_cast<char>('0' + v / 10);
    digits[at + 1] = static_cast<char>('0' + v % 10);
  };
  two(0, parts.year / 100);
  two(2, parts.year % 100);
  two(4, parts.month);
  two(6, parts.day);
  two(8, parts.hour);
  two(10, parts.minute);
  two(12, parts.second);
  return true;
}

void ShiftDateParts(DateParts& parts, int direction, int offsetMinutes) {
  ShiftTime(parts, direction, offsetMinutes);
  CarryDay(parts);
}

LineText ShiftedDate(std::string_view date, int direction, std::string_view timeZone) {
  DateParts d = ReadDateParts(date);
  int offset = 0;
  ZoneOffsetMinutes(date.size() > 14 ? date.substr(14) : std::string_view(), offset);
  ShiftDateParts(d, direction, offset);

  LineText result;
  AppendDateDigits(result, d);
  result += timeZone;
  return result;
}

FieldText ZConnectDate(const platform::DateTime& local, std::string_view timeZone) {
  FieldText date;
  AppendDateDigits(date, DateParts{local.year, local.month, local.day, local.hour, local.minute, local.second});
  date += timeZone;
  ShiftDateByZone(date, +1, timeZone);
  return date;
}

}  // namespace quenlix

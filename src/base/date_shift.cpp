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
  std::int32_t value = 0;
  if (!ReadTextNumber(date.substr(position - 1, width), value)) return 0;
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

std::uint32_t NotNegative(std::int32_t value) { return value < 0 ? 0u : static_cast<std::uint32_t>(value); }

// Appends value with leading zeros to width digits, as ZeroPadded writes
// it, without a text in between: a date takes six of them per message.
template <std::size_t N>
void AppendPadded(Text<N>& text, std::uint32_t value, std::size_t width) {
  static constexpr std::uint32_t kLimit[] = {1, 10, 100, 1000, 10000};
  if (width >= std::size(kLimit) || value >= kLimit[width]) {
    text += ZeroPadded(value, width);
    return;
  }
  char digits[4];
  for (std::size_t i = width; i-- > 0;) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  text.append(std::string_view(digits, width));
}

// The fourteen digits of a ZConnect date, each field padded to its width.
template <std::size_t N>
void AppendDateDigits(Text<N>& text, std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                      std::int32_t minute, std::int32_t second) {
  AppendPadded(text, NotNegative(year), 4);
  AppendPadded(text, NotNegative(month), 2);
  AppendPadded(text, NotNegative(day), 2);
  AppendPadded(text, NotNegative(hour), 2);
  AppendPadded(text, NotNegative(minute), 2);
  AppendPadded(text, NotNegative(second), 2);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

bool IsValidDate(std::string_view date) {
  std::int32_t year = DateField(date, 1, 4);
  std::int32_t month = DateField(date, 5, 2);
  std::int32_t day = DateField(date, 7, 2);
  if (year <= 0) year = 1990;
  if (month <= 0) month = 1;
  if (day <= 0) day = 1;
  return month <= 12 && day <= LastDay(month, year) && DateField(date, 9, 2) <= 23 && DateField(date, 11, 2) <= 59 &&
         DateField(date, 13, 2) <= 59;
}

namespace {

struct DateParts {
  std::int32_t year, month, day, hour, minute, second;
};

// The fields of a ZConnect date; one below its least value takes its
// default (year 1990, month and day 1, a time field 0).
DateParts ReadDateParts(std::string_view date) {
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

LineText ShiftedDate(std::string_view date, int direction, std::string_view timeZone) {
  DateParts d = ReadDateParts(date);
  int offset = 0;
  ZoneOffsetMinutes(date.size() > 14 ? date.substr(14) : std::string_view(), offset);
  ShiftTime(d, direction, offset);
  CarryDay(d);

  LineText result;
  AppendDateDigits(result, d.year, d.month, d.day, d.hour, d.minute, d.second);
  result += timeZone;
  return result;
}

FieldText ZConnectDate(const platform::DateTime& local, std::string_view timeZone) {
  FieldText date;
  AppendDateDigits(date, local.year, local.month, local.day, local.hour, local.minute, local.second);
  date += timeZone;
  ShiftDateByZone(date, +1, timeZone);
  return date;
}

}  // namespace quenlix

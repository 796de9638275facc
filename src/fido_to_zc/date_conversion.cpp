#include "fido_to_zc/date_conversion.h"

#include <array>
#include <cstdint>

#include "base/byte_constants.h"
#include "base/date_shift.h"
#include "base/text_utils.h"
#include "formats/packed_message.h"

namespace quenlix {

namespace {

using DateText = Text<32>;

// A date text holds its fields at fixed positions, counted from 1 here as
// in the standard form "DD Mon YY  HH:MM:SS", which fills the date field.

// 1-based position of the first c in text; 0 when there is none.
std::size_t PositionOf(const DateText& text, char c) {
  std::size_t p = text.view().find(c);
  return p == std::string_view::npos ? 0 : p + 1;
}

// Moves the first count characters of w to the end of out.
void MoveFront(DateText& out, DateText& w, std::size_t count) {
  out += w.view().substr(0, count);
  DeleteChars(w, 1, count);
}

// The character at a 1-based position; a position behind the end of a short
// date reads as the digit 0, so that the EDA value keeps its 14 digits.
char DigitAt(const DateText& text, std::size_t position) { return position <= text.size() ? text[position - 1] : '0'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view StartMonth(const Settings& settings) {
  int month = settings.start.month;
  if (month < 1 || month > 12) month = 1;
  return kMonthAbbreviations[static_cast<std::size_t>(month - 1)];
}

// "Tue 15 Apr 97 12:05" becomes "15 Apr 97  12:05:00".
void DropWeekday(DateText& date) {
  const char first = date[0];
  if (!(first >= 'A' && first <= 'Z') || date[3] != ' ') return;
  DeleteChars(date, 1, 4);
  date += ":00";
  const std::size_t at = date.size() < 9 ? date.size() : 9;
  DateText rebuilt(date.view().substr(0, at));
  rebuilt += ' ';
  rebuilt += date.view().substr(at);
  date = rebuilt;
}

// Rebuilds a short date such as "5 Jan 97 1:02:03" as "05 Jan 97  01:02:03":
// one-digit day, year and time parts get their leading zero, a missing month
// is the start date's.
void RebuildShortDate(const Settings& settings, DateText& date) {
  DateText w = date;
  date.clear();

  std::size_t p = PositionOf(w, ' ');
  if (p == 2) date += '0';
  MoveFront(date, w, p);

  p = PositionOf(w, ' ');
  if (p != 0) {
    if (p == 4) {
      date += w.view().substr(0, 4);
    } else {
      date += StartMonth(settings);
      date += ' ';
    }
    DeleteChars(w, 1, p);
  }

  p = PositionOf(w, ' ');
  if (p == 2) date += '0';
  MoveFront(date, w, p);

  std::size_t blanks = 0;
  while (blanks < w.size() && w[blanks] == ' ') ++blanks;
  DeleteChars(w, 1, blanks);
  date += ' ';

  while (!w.empty()) {
    p = PositionOf(w, ':');
    if (p == 0) p = w.size() + 1;
    if (p == 2) date += '0';
    MoveFront(date, w, p);
  }
}

std::uint32_t NotNegative(std::int32_t value) { return value < 0 ? 0u : static_cast<std::uint32_t>(value); }

}  // namespace

bool TzutcOffsetMinutes(std::string_view value, int& minutes) {
  minutes = 0;
  const std::string_view text = TrimBlanksView(value);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (text.size() - i != 4) return false;
  for (std::size_t k = i; k < text.size(); ++k) {
    if (!IsDigit(text[k])) return false;
  }
  const int hours = (text[i] - '0') * 10 + (text[i + 1] - '0');
  const int extra = (text[i + 2] - '0') * 10 + (text[i + 3] - '0');
  if (hours > 23 || extra > 59) return false;
  minutes = negative ? -(hours * 60 + extra) : hours * 60 + extra;
  return true;
}

Text<8> SenderZoneText(std::string_view hostZone, int minutes) {
  int hostMinutes = 0;
  if (ZoneOffsetMinutes(hostZone, hostMinutes) && hostMinutes == minutes) return Text<8>(hostZone);
  const char letter = hostZone.empty() ? 'W' : hostZone.front();
  const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  Text<8> zone;
  zone += isLetter ? letter : 'W';
  zone += minutes < 0 ? '-' : '+';
  const int magnitude = minutes < 0 ? -minutes : minutes;
  zone += IntToText(magnitude / 60);
  if (magnitude % 60 != 0) {
    zone += ':';
    zone += ZeroPadded(static_cast<std::uint32_t>(magnitude % 60), 2);
  }
  return zone;
}

int YearOfTwoDigits(int yy, int startYear) {
  int year = startYear / 100 * 100 + yy;
  if (year > startYear + 20) year -= 100;
  if (year <= startYear + 20 - 100) year += 100;
  return year;
}

namespace {

// The standard form of a date text: the weekday dropped, a short text
// rebuilt (and kept as received in orgDate).
void NormalizeDate(const Settings& settings, MessageFields& fields) {
  DateText& date = fields.dateText;
  DropWeekday(date);
  if (date.size() < kDateFieldBytes) {
    fields.orgDate = date;
    RebuildShortDate(settings, date);
  }
}

// The month of a date text's abbreviation (1 to 12). Month abbreviations
// are compared as "Jan": first letter raised, the other two lowered, so JAN
// and jan are January too. An abbreviation that names no month is taken as
// the start date's month, as a missing one is.
// The three letters of a month abbreviation as one number, the first in
// the high byte: twelve compares of a number in place of twelve of a text.
constexpr std::uint32_t MonthKey(char first, char second, char third) {
  return (std::uint32_t{static_cast<std::uint8_t>(first)} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(second)} << 8) | static_cast<std::uint8_t>(third);
}

constexpr std::array<std::uint32_t, 12> kMonthKeys = [] {
  std::array<std::uint32_t, 12> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string_view name = kMonthAbbreviations[i];
    keys[i] = MonthKey(name[0], name[1], name[2]);
  }
  return keys;
}();

std::uint32_t MonthNumber(const Settings& settings, const DateText& date) {
  const std::uint32_t key =
      MonthKey(UpperCaseChar(date[3]), static_cast<char>(date[4] | 0x20), static_cast<char>(date[5] | 0x20));
  for (std::size_t i = 0; i < kMonthKeys.size(); ++i) {
    if (key == kMonthKeys[i]) return static_cast<std::uint32_t>(i + 1);
  }
  const int startMonth = settings.start.month;
  return startMonth >= 1 && startMonth <= 12 ? static_cast<std::uint32_t>(startMonth) : 1;
}

// The 14 digits of the local date in a standard date text, into eda. They
// are gathered in a small buffer of their own and assigned once.
void LocalDateDigits(const Settings& settings, const DateText& date, FieldText& eda) {
  char digits[24];  // a century of at most ten digits, and the twelve behind it
  std::size_t n = 0;
  const auto put = [&digits, &n](char c) { digits[n++] = c; };
  const auto putAll = [&put](std::string_view part) {
    for (char c : part) put(c);
  };
  const auto putTwo = [&put](std::uint32_t value) {
    put(static_cast<char>('0' + value / 10));
    put(static_cast<char>('0' + value % 10));
  };
  // Century: a message from 1997 read in 2026 must stay in 1997, so the
  // two-digit year is put where it lies at most 20 years after the start
  // date's year. Year digits that are not digits keep the run's century.
  const char tens = DigitAt(date, 8);
  const char ones = DigitAt(date, 9);
  if (IsDigit(tens) && IsDigit(ones)) {
    const std::uint32_t century =
        NotNegative(YearOfTwoDigits((tens - '0') * 10 + (ones - '0'), settings.start.year) / 100);
    if (century < 100) {
      putTwo(century);
    } else {
      putAll(ZeroPadded(century, 2).view());
    }
  } else {
    putAll(settings.centuryText.view());
  }
  put(tens);
  put(ones);
  putTwo(MonthNumber(settings, date));
  // Day, hour, minute and second; a date of the standard form, as nearly
  // every one is, holds all their positions.
  if (date.size() >= kDateFieldBytes) {
    const char* const d = date.data();
    for (std::size_t position : {1u, 2u, 12u, 13u, 15u, 16u, 18u, 19u}) put(d[position - 1]);
  } else {
    for (std::size_t position : {1u, 2u, 12u, 13u, 15u, 16u, 18u, 19u}) put(DigitAt(date, position));
  }
  eda.assign(std::string_view(digits, n));
}

// The zone the date is written in: the sender's when a TZUTC kludge gives
// it, else the host's.
Text<8> DateZone(const Settings& settings, const MessageFields& fields) {
  // The date of a message with a TZUTC kludge is the sender's local time,
  // which need not be the host's: mail of today comes from every zone.
  // A TIMEZONE shorter than three characters leaves the zone digits out,
  // which shifts by 0 hours.
  int senderMinutes = 0;
  if (!fields.tzutc.empty() && TzutcOffsetMinutes(fields.tzutc.view(), senderMinutes)) {
    return SenderZoneText(settings.timeZone.view(), senderMinutes);
  }
  return Text<8>(settings.timeZone.view());
}

// eda, its 14 digits read as parts, shifted into universal time by zone,
// with zone behind them: the shift of ShiftDateByZone on eda + zone,
// without writing and reading the digits again.
void WriteUniversalDate(FieldText& eda, DateParts parts, const Text<8>& zone) {
  int offset = 0;
  ZoneOffsetMinutes(zone.view(), offset);
  ShiftDateParts(parts, +1, offset);
  eda.clear();
  AppendDateDigits(eda, parts);
  eda += zone;
}

}  // namespace

void ConvertMessageDate(const Settings& settings, MessageFields& fields) {
  fields.orgDate.clear();
  const DateText received = fields.dateText;
  NormalizeDate(settings, fields);
  FieldText& eda = fields.edaText;
  LocalDateDigits(settings, fields.dateText, eda);
  DateParts parts = ReadDateParts(eda.view());
  if (!IsValidDate(parts)) {
    // Hour 74 or 31 February would reach the host as a date that is none:
    // the message is dated as one without a date, and X-OrgDat keeps what
    // it said.
    fields.dateInvalid = true;
    fields.dateText.clear();
    NormalizeDate(settings, fields);
    LocalDateDigits(settings, fields.dateText, eda);
    parts = ReadDateParts(eda.view());
    fields.orgDate = received;
  }
  const Text<8> zone = DateZone(settings, fields);
  if (eda.size() == 14) {
    WriteUniversalDate(eda, parts, zone);
    return;
  }
  // Digits of another count (a century of three digits, or none) are read
  // where the 14 positions and the zone behind them fall.
  eda += zone;
  ShiftDateByZone(eda, +1, zone.view());
}

}  // namespace quenlix

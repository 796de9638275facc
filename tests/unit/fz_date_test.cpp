#include <gtest/gtest.h>

#include <string>

#include "base/date_shift.h"
#include "fido_to_zc/date_conversion.h"

namespace quenlix {
namespace {

Settings SettingsIn(int year, std::string_view timeZone = "W+1") {
  Settings s;
  s.start = platform::DateTime{year, 12, 22, 10, 30, 0};
  s.centuryText = std::to_string(year / 100);
  s.timeZone = timeZone;
  return s;
}

TEST(FzDate, DateStage) {
  struct Case {
    const char* dateTime;
    const char* timeZone;
    const char* eda;
    const char* dateText;
    const char* orgDate;
  } cases[] = {
      {"01 Jan 97  00:30:00", "W+1", "19961231233000W+1", "01 Jan 97  00:30:00", ""},
      {"28 Feb 96  23:15:00", "S-2", "19960229011500S-2", "28 Feb 96  23:15:00", ""},
      {"28 Feb 97  23:15:00", "S-2", "19970301011500S-2", "28 Feb 97  23:15:00", ""},
      {"01 Mar 96  00:10:00", "W+1", "19960229231000W+1", "01 Mar 96  00:10:00", ""},
      {"01 Mar 97  00:10:00", "W+1", "19970228231000W+1", "01 Mar 97  00:10:00", ""},
      {"01 May 97  00:00:00", "W+1", "19970430230000W+1", "01 May 97  00:00:00", ""},
      {"31 Dec 26  23:59:59", "W-2", "20270101015959W-2", "31 Dec 26  23:59:59", ""},
      // Weekday in front, no seconds: the standard form, nothing kept.
      {"Mon 01 Jan 97 02:34", "W+1", "19970101013400W+1", "01 Jan 97  02:34:00", ""},
      // A short form is rebuilt, and kept as received.
      {"5 Jan 97 1:02:03", "W+1", "19970105000203W+1", "05 Jan 97  01:02:03", "5 Jan 97 1:02:03"},
      {"5 Jan 97 1:02", "W+1", "19970105000200W+1", "05 Jan 97  01:02", "5 Jan 97 1:02"},
      {"15 Apr 97 9:05:00", "W+1", "19970415080500W+1", "15 Apr 97  09:05:00", "15 Apr 97 9:05:00"},
      // 19 characters are the standard form, however they are spread.
      {"15 Apr 97   9:05:00", "W+1", "19970415080500W+1", "15 Apr 97   9:05:00", ""},
      // The month abbreviation in any case.
      {"15 JAN 97  12:00:00", "W+1", "19970115110000W+1", "15 JAN 97  12:00:00", ""},
      {"15 jan 97  12:00:00", "W+1", "19970115110000W+1", "15 jan 97  12:00:00", ""},
      // An unknown month is the start date's (December).
      {"15 Foo 97  12:00:00", "W+1", "19971215110000W+1", "15 Foo 97  12:00:00", ""},
      // Longer than the standard form: used as it stands.
      {"15 Apr 97  12:05:00 CEST", "W+1", "19970415110500W+1", "15 Apr 97  12:05:00 CEST", ""},
      // Zones of two-digit hours and with minutes are read whole.
      {"01 Mar 97  13:05:09", "W+10", "19970301030509W+10", "01 Mar 97  13:05:09", ""},
      {"01 Mar 97  13:05:09", "W-3:30", "19970301163509W-3:30", "01 Mar 97  13:05:09", ""},
      {"01 Mar 97  03:05:09", "W+5:30", "19970228213509W+5:30", "01 Mar 97  03:05:09", ""},
      // No zone offset in TIMEZONE: no shift.
      {"15 Apr 97  12:05:00", "", "19970415120500", "15 Apr 97  12:05:00", ""},
      {"15 Apr 97  12:05:00", "W", "19970415120500W", "15 Apr 97  12:05:00", ""},
      // An empty date: the rebuild leaves one blank; the missing digits read
      // as zeros, year 00 is 2000, the month is the start date's, and day 0
      // at hour 0 shifted back one hour is the last of November.
      {"", "W+1", "20001130230000W+1", " ", ""},
  };
  for (const Case& c : cases) {
    Settings s = SettingsIn(2026, c.timeZone);
    MessageFields f;
    f.dateText = c.dateTime;
    ConvertMessageDate(s, f);
    EXPECT_EQ(f.edaText.str(), c.eda) << c.dateTime;
    EXPECT_EQ(f.dateText.str(), c.dateText) << c.dateTime;
    EXPECT_EQ(f.orgDate.str(), c.orgDate) << c.dateTime;
  }
}

// Without century digits (a run that has no start date) a year that is no
// number leaves 12 digits: the fields are read where their positions fall,
// with the zone text behind them (the second from "W+", the zone from "1",
// neither a number), so nothing is shifted.
TEST(FzDate, FewerThanFourteenDigitsAreReadByPosition) {
  Settings s = SettingsIn(2026);
  s.centuryText = "";
  MessageFields f;
  f.dateText = "05 Jan xx  12:04:06";
  ConvertMessageDate(s, f);
  EXPECT_EQ(f.edaText.str(), "19900512040600W+1");
  EXPECT_FALSE(f.dateInvalid);
}

TEST(FzDate, TwoDigitYearAtMostTwentyYearsAhead) {
  struct Case {
    int startYear;
    const char* dateTime;
    const char* eda;
  } cases[] = {
      {2026, "15 Apr 97  12:00:00", "19970415110000W+1"},
      {2026, "15 Apr 26  12:00:00", "20260415110000W+1"},
      {2026, "15 Apr 27  12:00:00", "20270415110000W+1"},
      {2026, "15 Apr 46  12:00:00", "20460415110000W+1"},
      {2026, "15 Apr 47  12:00:00", "19470415110000W+1"},
      {2026, "15 Apr 00  12:00:00", "20000415110000W+1"},
      {2000, "15 Apr 99  12:00:00", "19990415110000W+1"},  // not 2099
      {1997, "15 Apr 97  12:00:00", "19970415110000W+1"},
      {1997, "15 Apr 05  12:00:00", "20050415110000W+1"},
      // Year characters that are not digits keep the run's century; such a
      // year is no number and reads as 1990.
      {2026, "15 Apr 9x  12:00:00", "19900415110000W+1"},
  };
  for (const Case& c : cases) {
    Settings s = SettingsIn(c.startYear);
    MessageFields f;
    f.dateText = c.dateTime;
    ConvertMessageDate(s, f);
    EXPECT_EQ(f.edaText.str(), c.eda) << c.startYear << " " << c.dateTime;
  }
  EXPECT_EQ(YearOfTwoDigits(97, 2026), 1997);
  EXPECT_EQ(YearOfTwoDigits(27, 2026), 2027);
  EXPECT_EQ(YearOfTwoDigits(19, 1999), 2019);
  EXPECT_EQ(YearOfTwoDigits(20, 1999), 1920);
}

TEST(FzDate, ShiftDateByZone) {
  struct Case {
    const char* date;
    int direction;
    const char* timeZone;
    const char* result;
  } cases[] = {
      {"19970105123456W+1", +1, "W+1", "19970105113456W+1"},
      {"19961231233000W+1", -1, "W+1", "19970101003000W+1"},
      {"19961231233000W+1", -1, "S+2", "19970101003000S+2"},  // the result carries TIMEZONE
      {"19970101003000W+1", +1, "W+1", "19961231233000W+1"},
      {"19960228231500S-2", +1, "S-2", "19960229011500S-2"},
      {"19000301003000W+1", +1, "W+1", "19000229233000W+1"},  // every fourth year is a leap year
      {"19970430233000W-1", +1, "W-1", "19970501003000W-1"},
      {"19971315120000W+0", +1, "W+0", "19980115120000W+0"},  // month 13 without carry
      // Fields that are not numbers read as 0 and take their defaults: 1990,
      // January the 1st, hour 0, which shifted back is the last day of 1989.
      {"abcd0000xx0000W+1", +1, "W+1", "19891231230000W+1"},
      {"19970105123456WXY", +1, "W+1", "19970105123456W+1"},  // no zone, no shift
      {"1997 1 5123456W+1", +1, "W+1", "19970105113456W+1"},  // leading blanks of a field
      // Both directions read fields and zone by the system's number rule: a
      // zone with a blank in front is one hour, a field with a sign is a number.
      {"19971224173000W 1", -1, "W+1", "19971224183000W+1"},
      {"1997+224173000W+1", +1, "W+1", "19970224163000W+1"},
      {"1997", +1, "W+1", "19970101000000W+1"},
      {"99991231233000W-1", +1, "W-1", "100000101003000W-1"},  // a year of five digits
      {"", -1, "", "19900101000000"},
      // Two-digit hours and minutes, both directions, with their carries.
      {"19970105123456W+10", +1, "W+10", "19970105023456W+10"},
      {"19970105053456W+10", +1, "W+10", "19970104193456W+10"},
      {"19970105023456W+10", -1, "W+1", "19970105123456W+1"},
      {"19970105123456W-3:30", +1, "W-3:30", "19970105160456W-3:30"},
      {"19970105160456W-3:30", -1, "W+1", "19970105123456W+1"},
      {"19971231220000W-3:30", +1, "W-3:30", "19980101013000W-3:30"},
      {"19970101001500W+5:30", +1, "W+5:30", "19961231184500W+5:30"},
      {"19961231184500W+5:30", -1, "W+5:30", "19970101001500W+5:30"},
      // A whole-hour zone leaves even a minute field beyond 59 as it came.
      {"19970105127500W+1", +1, "W+1", "19970105117500W+1"},
      // Hours beyond 23 are no zone: no shift.
      {"19970105123456W+30", +1, "W+1", "19970105123456W+1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShiftedDate(c.date, c.direction, c.timeZone).str(), c.result) << c.date << " " << c.direction;
    FieldText date(c.date);
    ShiftDateByZone(date, c.direction, c.timeZone);
    EXPECT_EQ(date.str(), c.result) << c.date;
  }
}

TEST(FzDate, TzutcGivesTheSendersZone) {
  struct Case {
    const char* hostZone;
    const char* tzutc;
    const char* eda;
  } cases[] = {
      // 13:05:09 at the sender's offset.
      {"W+1", "-0800", "19970301210509W-8"},
      {"W+1", "0000", "19970301130509W+0"},
      {"W+1", "1000", "19970301030509W+10"},
      {"W+1", "0530", "19970301073509W+5:30"},
      {"W+1", "-0330", "19970301163509W-3:30"},
      {"W+1", "+0200", "19970301110509W+2"},
      {"W+1", " 0100 ", "19970301120509W+1"},  // the host's own offset: its own text
      {"S+2", "0200", "19970301110509S+2"},
      {"S+2", "0100", "19970301120509S+1"},  // the host's letter
      {"", "0100", "19970301120509W+1"},     // no host zone: W
      {"W-3:30", "-0330", "19970301163509W-3:30"},
      // Malformed: the host's zone, as without the kludge.
      {"W+1", "100", "19970301120509W+1"},
      {"W+1", "01:00", "19970301120509W+1"},
      {"W+1", "+-0100", "19970301120509W+1"},
      {"W+1", "2400", "19970301120509W+1"},
      {"W+1", "0160", "19970301120509W+1"},
      {"W+1", "01000", "19970301120509W+1"},
      {"W+1", "-", "19970301120509W+1"},
      {"W+1", "", "19970301120509W+1"},
  };
  for (const Case& c : cases) {
    Settings s = SettingsIn(2026, c.hostZone);
    MessageFields f;
    f.dateText = "01 Mar 97  13:05:09";
    f.tzutc = c.tzutc;
    ConvertMessageDate(s, f);
    EXPECT_EQ(f.edaText.str(), c.eda) << c.hostZone << " " << c.tzutc;
  }
  // The zone text reads back as the offset it was made from.
  for (int minutes : {-720, -570, -210, -60, 0, 45, 330, 345, 600, 765, 840}) {
    int back = 1;
    EXPECT_TRUE(ZoneOffsetMinutes(SenderZoneText("W+1", minutes).view(), back)) << minutes;
    EXPECT_EQ(back, minutes);
  }
}

TEST(FzDate, ZoneOffsetMinutes) {
  struct Case {
    const char* zone;
    bool offset;
    int minutes;
  } cases[] = {
      {"W+1", true, 60},
      {"W-2", true, -120},
      {"S+2", true, 120},
      {"W+0", true, 0},
      {"W+10", true, 600},
      {"W-12", true, -720},
      {"W-3:30", true, -210},
      {"W+5:30", true, 330},
      {"W+05:45", true, 345},
      {"W-0:30", true, -30},
      {"W 1", true, 60},
      {"W1", true, 60},
      // What follows the offset is not looked at: ":3" is no minutes part.
      {"W+1x", true, 60},
      {"W+5:3", true, 300},
      {"W+2 CEST", true, 120},
      {"", false, 0},
      {"W", false, 0},
      {"W+", false, 0},
      {"UTC", false, 0},
      {"W$1", false, 0},
      {"W++1", false, 0},
      {"W +1", false, 0},
      {"W+24", false, 0},
      {"W+5:60", false, 0},
  };
  for (const Case& c : cases) {
    int minutes = 12345;
    EXPECT_EQ(ZoneOffsetMinutes(c.zone, minutes), c.offset) << c.zone;
    EXPECT_EQ(minutes, c.minutes) << c.zone;
  }
}

}  // namespace
}  // namespace quenlix

#include "report/zconnect_time.h"

#include <cstdint>

#include "packet/fido_address.h"
#include "run/run.h"
#include "run/text_utils.h"

namespace quenlix {

namespace {

// Leap years are the years divisible by 4, as everywhere in the system's
// date arithmetic; month 0 is December of the year before.
int LastDayOfMonth(int month, int year) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return year % 4 == 0 ? 29 : 28;
    default:
      return 31;
  }
}

}  // namespace

Text<160> ZConnectDate(const platform::DateTime& local, std::string_view timeZone) {
  int year = local.year > 0 ? local.year : 1990;
  int month = local.month > 0 ? local.month : 1;
  int day = local.day > 0 ? local.day : 1;
  int hour = local.hour > 0 ? local.hour : 0;
  int minute = local.minute > 0 ? local.minute : 0;
  int second = local.second > 0 ? local.second : 0;

  std::int32_t zone = 0;
  if (timeZone.size() > 1 && !ReadTextNumber(timeZone.substr(1, 2), zone)) zone = 0;

  // Local time to universal time. A sane zone moves by one day at most;
  // the loops only keep an absurd zone text from breaking the digits.
  hour -= static_cast<int>(zone);
  while (hour < 0) {
    hour += 24;
    --day;
  }
  while (hour > 23) {
    hour -= 24;
    ++day;
  }
  while (day > LastDayOfMonth(month, year)) {
    day -= LastDayOfMonth(month, year);
    if (++month == 13) {
      month = 1;
      ++year;
    }
  }
  while (day < 1) {
    if (--month == 0) {
      month = 12;
      --year;
    }
    day += LastDayOfMonth(month, year);
  }

  Text<160> result;
  result.append(ZeroPadded(static_cast<std::uint32_t>(year), 4).view());
  result.append(ZeroPadded(static_cast<std::uint32_t>(month), 2).view());
  result.append(ZeroPadded(static_cast<std::uint32_t>(day), 2).view());
  result.append(ZeroPadded(static_cast<std::uint32_t>(hour), 2).view());
  result.append(ZeroPadded(static_cast<std::uint32_t>(minute), 2).view());
  result.append(ZeroPadded(static_cast<std::uint32_t>(second), 2).view());
  result.append(timeZone);
  return result;
}

Text<160> ZConnectNow(const Run& run) {
  return ZConnectDate(run.settings.start, run.settings.TIMEZONE.view());
}

}  // namespace quenlix

// Date and time of the system clock (local time, TZ honoured), and free memory.
#pragma once

#include <cstdint>

namespace quenlix::platform {

struct DateTime {
  int year = 1980;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

DateTime LocalNow();

// MemAvailable of /proc/meminfo in bytes, capped at 2,147,483,647.
std::uint32_t FreeMemoryBytes();

}  // namespace quenlix::platform

#include "platform/clock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace quenlix::platform {

DateTime LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  DateTime result;
  if (localtime_r(&now, &local) == nullptr) return result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  // A leap second is shown as the last second of its minute.
  result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return result;
}

std::uint32_t FreeMemoryBytes() {
  constexpr std::uint64_t kCap = 2147483647;
  // Without /proc/meminfo the amount is unknown; the work areas are then
  // simply tried, and a failing reservation still reports itself.
  int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return static_cast<std::uint32_t>(kCap);
  char text[8192];
  std::size_t used = 0;
  for (;;) {
    ssize_t n = ::read(fd, text + used, sizeof text - 1 - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += static_cast<std::size_t>(n);
    if (used == sizeof text - 1) break;
  }
  ::close(fd);
  text[used] = '\0';
  const char* key = std::strstr(text, "MemAvailable:");
  if (key == nullptr) return static_cast<std::uint32_t>(kCap);
  const char* p = key + std::strlen("MemAvailable:");
  while (*p == ' ' || *p == '\t') ++p;
  std::uint64_t kilobytes = 0;
  while (*p >= '0' && *p <= '9') {
    kilobytes = kilobytes * 10 + static_cast<std::uint64_t>(*p - '0');
    if (kilobytes > kCap) break;  // already beyond the cap
    ++p;
  }
  std::uint64_t bytes = kilobytes * 1024;
  return static_cast<std::uint32_t>(bytes > kCap ? kCap : bytes);
}

}  // namespace quenlix::platform

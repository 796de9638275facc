// A clock that stands still, for the end-to-end tests: preloaded into the
// program (LD_PRELOAD), it answers time(), gettimeofday() and the wall-clock
// kinds of clock_gettime() with the moment in QUENLIX_FROZEN_TIME,
// "YYYY-MM-DD hh:mm:ss" in the local time of the process (TZ). The run log
// headers, the dates of new packets and the seconds of the Via lines then
// come out the same on every run, however long it takes.
//
// Without the variable, or with a text of another form, every call goes to
// the real clock. The clocks that measure intervals (CLOCK_MONOTONIC and
// the like) are never frozen: the console paces its progress output with
// them. The real clock is reached through the system call itself, so this
// library needs nothing from the C library's lookup of the next symbol and
// works beside the sanitizer runtimes.
//
// Built without sanitizers or exceptions; only plain C calls here.
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Reads exactly `digits` decimal digits at text; false otherwise.
bool ReadNumber(const char*& text, int digits, int& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  text += digits;
  return true;
}

bool Expect(const char*& text, char c) {
  if (*text != c) return false;
  ++text;
  return true;
}

// The frozen moment in seconds since the epoch; false when the variable is
// missing or malformed.
bool ParseFrozenTime(const char* text, time_t& seconds) {
  if (text == nullptr) return false;
  struct tm local = {};
  int year = 0, month = 0;
  if (!ReadNumber(text, 4, year) || !Expect(text, '-') || !ReadNumber(text, 2, month) || !Expect(text, '-') ||
      !ReadNumber(text, 2, local.tm_mday) || !Expect(text, ' ') || !ReadNumber(text, 2, local.tm_hour) ||
      !Expect(text, ':') || !ReadNumber(text, 2, local.tm_min) || !Expect(text, ':') ||
      !ReadNumber(text, 2, local.tm_sec) || *text != '\0') {
    return false;
  }
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_isdst = -1;  // whatever daylight saving time says for that day
  seconds = mktime(&local);
  return seconds != static_cast<time_t>(-1);
}

// Read once, at the first call: the program does not change its own
// environment, and the answer must not move within a run.
bool FrozenSeconds(time_t& seconds) {
  static const struct Frozen {
    bool set;
    time_t seconds;
  } frozen = [] {
    Frozen f{false, 0};
    f.set = ParseFrozenTime(std::getenv("QUENLIX_FROZEN_TIME"), f.seconds);
    return f;
  }();
  seconds = frozen.seconds;
  return frozen.set;
}

bool IsWallClock(clockid_t id) { return id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE || id == CLOCK_TAI; }

}  // namespace

extern "C" {

int clock_gettime(clockid_t id, struct timespec* now) {
  time_t seconds = 0;
  if (IsWallClock(id) && FrozenSeconds(seconds)) {
    now->tv_sec = seconds;
    now->tv_nsec = 0;
    return 0;
  }
  return static_cast<int>(syscall(SYS_clock_gettime, id, now));
}

time_t time(time_t* out) {
  struct timespec now = {};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return static_cast<time_t>(-1);
  if (out != nullptr) *out = now.tv_sec;
  return now.tv_sec;
}

int gettimeofday(struct timeval* now, void* zone) {
  time_t seconds = 0;
  if (FrozenSeconds(seconds)) {
    now->tv_sec = seconds;
    now->tv_usec = 0;
    return 0;
  }
  return static_cast<int>(syscall(SYS_gettimeofday, now, zone));
}

}  // extern "C"

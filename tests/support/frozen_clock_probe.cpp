// Prints what each wall-clock call answers, in seconds since the epoch, on
// one line: time(), gettimeofday(), clock_gettime() of CLOCK_REALTIME and of
// CLOCK_REALTIME_COARSE. Built like the program, sanitizers included, so
// that the check of the frozen clock sees the same preloading.
#include <sys/time.h>
#include <time.h>

#include <cstdio>

int main() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  timespec real{}, coarse{};
  clock_gettime(CLOCK_REALTIME, &real);
  clock_gettime(CLOCK_REALTIME_COARSE, &coarse);
  std::printf("%lld %lld %lld %lld\n", static_cast<long long>(time(nullptr)), static_cast<long long>(tv.tv_sec),
              static_cast<long long>(real.tv_sec), static_cast<long long>(coarse.tv_sec));
  return 0;
}

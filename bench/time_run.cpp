// Runs one command and prints what the kernel accounted for it: user and
// system CPU time in microseconds (getrusage has microseconds where
// /usr/bin/time prints hundredths, too coarse for runs of a tenth of a
// second), the wall time, the peak resident memory of the largest process
// and the exit status.
//
//   quenlix_bench_time STDOUT_FILE COMMAND [ARG...]
//
// The command reads /dev/null and writes its standard output to STDOUT_FILE
// (created or truncated) and its standard error to /dev/null. Prints one
// line "user_us sys_us wall_us peak_kb status"; status is the exit code,
// or 128 plus the signal that ended the command.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

long long Microseconds(const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec; }

long long NowMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

[[noreturn]] void RunChild(const char* stdoutPath, char** command) {
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = ::open(stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) _exit(126);
  ::execvp(command[0], command);
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: quenlix_bench_time STDOUT_FILE COMMAND [ARG...]\n");
    return 2;
  }
  const long long start = NowMicroseconds();
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("fork");
    return 1;
  }
  if (child == 0) RunChild(argv[1], argv + 2);
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("wait4");
      return 1;
    }
  }
  const long long wall = NowMicroseconds() - start;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%lld %lld %lld %ld %d\n", Microseconds(usage.ru_utime), Microseconds(usage.ru_stime), wall,
              usage.ru_maxrss, code);
  if (code == 127) std::fprintf(stderr, "quenlix_bench_time: cannot run %s\n", argv[2]);
  return 0;
}

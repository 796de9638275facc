// End-to-end harness: runs the built program the way the host runs it, in a
// temporary tree of its own, and reads back the files it leaves.
//
// The tree (removed again by the destructor):
//   root/prog/   the program directory (QUENLIX_DIR): QUENLIX.CFG, .ERR, .TMP
//   root/xp/     the host directory (XPDIR): XPOINT.CFG, ZFIDO.CFG, AUTOEXEC;
//                it starts with an empty box table BOXEN.DB1 (EmptyBoxTable),
//                since the host always has one; remove it to test without
//   root/work/   the default working directory of a run
//
// Paths given to the helpers are relative to root unless they begin with "/".
// Files are written and read as exact bytes; Crlf() (support/text_lines.h)
// builds text with the CR LF line ends that every file of the system uses.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/text_lines.h"

namespace quenlix::test {

// A well-formed BOXEN.DB1 without records: the 64-byte header with its
// signature and one all-zero field descriptor.
std::string EmptyBoxTable();

struct RunOptions {
  // Working directory of the program; empty means root/work.
  std::string workDir;
  // A clock that stands still at "YYYY-MM-DD hh:mm:ss" local time (TZ
  // below): the frozen-clock library of tests/support is preloaded into the
  // program. Checked to work once per test program, at its first use.
  std::string frozenTime;
  // Set QUENLIX_DIR to the program directory (off: the variable is unset).
  bool setQuenlixDir = true;
  // Extra environment entries; they replace inherited ones of the same name.
  // QUENLIX_DIR, XPDIR, CROSSPOINT, XP and the locale variables (LC_ALL,
  // LC_CTYPE, LANG) are never inherited from the caller's environment; TZ
  // defaults to UTC, and the locale to LC_ALL=C unless one of the three is
  // given here, so the console lines come as code page 437 bytes.
  std::vector<std::pair<std::string, std::string>> env;
  // Bytes on the program's standard input (not a terminal either way).
  std::string stdinBytes;
  // When not 0, the largest file the program may write (RLIMIT_FSIZE), with
  // SIGXFSZ ignored: writes beyond it fail as on a full disk.
  unsigned long fileSizeLimit = 0;
  // The run is killed after this many seconds (status 128 + SIGKILL).
  int timeoutSeconds = 60;
};

struct RunResult {
  int status = -1;  // exit status; 128 + signal when killed by one
  std::string out;  // standard output, exact bytes
  std::string err;  // standard error
};

// Runs the probe of tests/support under the frozen clock at time with the
// given TZ and returns its line: what time(), gettimeofday() and the two
// wall clocks of clock_gettime() answered, in seconds since the epoch.
std::string FrozenClockProbe(const std::string& time, const std::string& tz);

// Run options whose clock stands still at when ("YYYY-MM-DD hh:mm:ss", TZ
// UTC) for the whole run (RunOptions::frozenTime).
RunOptions FrozenClockAt(std::string when);

// Environment entries that preload the failing directory searches of
// tests/support/fault_injection.cpp with the given settings (its
// QUENLIX_FAULT_* variables), for RunOptions::env.
std::vector<std::pair<std::string, std::string>> FaultInjection(
    std::vector<std::pair<std::string, std::string>> faults);

// Runs another program (argv[0] a full path) in workDir with the
// environment rules of E2eEnv::run (TZ=UTC and LC_ALL=C unless options.env
// names them; QUENLIX_DIR and the host's variables not inherited), the
// options' standard input, file size limit and timeout; frozenTime and
// setQuenlixDir are not looked at.
RunResult RunOtherProgram(const std::vector<std::string>& argv, const std::string& workDir,
                          const RunOptions& options = {});

class E2eEnv {
 public:
  E2eEnv();
  ~E2eEnv();
  E2eEnv(const E2eEnv&) = delete;
  E2eEnv& operator=(const E2eEnv&) = delete;

  const std::string& root() const { return root_; }
  // Directories with their final "/".
  std::string programDir() const { return root_ + "/prog/"; }
  std::string hostDir() const { return root_ + "/xp/"; }
  std::string workDir() const { return root_ + "/work/"; }

  // Absolute form of a path relative to root.
  std::string path(std::string_view relative) const;

  // Writes bytes exactly, creating missing parent directories.
  void writeFile(std::string_view relative, std::string_view bytes) const;
  // Reads a whole file; an empty string when it is missing (see exists).
  std::string readFile(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  void makeDir(std::string_view relative) const;
  void remove(std::string_view relative) const;
  // Names in a directory, sorted.
  std::vector<std::string> list(std::string_view relative) const;

  // prog/QUENLIX.CFG: "XPDIR=" + hostDir(), then the given lines, all CR LF.
  void writeMainConfig(std::initializer_list<std::string_view> lines = {}) const;
  void writeMainConfig(const std::vector<std::string>& lines) const;
  // xp/XPOINT.CFG with the given lines, CR LF.
  void writeHostConfig(std::initializer_list<std::string_view> lines) const;

  // Runs QUENLIX_BINARY with the arguments (argv[1..]); waits at most
  // options.timeoutSeconds, then kills it.
  RunResult run(const std::vector<std::string>& args, const RunOptions& options = {}) const;

 private:
  std::string root_;
};

}  // namespace quenlix::test

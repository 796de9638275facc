#include "support/e2e_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace quenlix::test {
namespace fs = std::filesystem;

std::string EmptyBoxTable() {
  std::string bytes(64 + 32, '\0');
  bytes.replace(0, 4, "DB1\x1A");
  return bytes;
}

namespace {

bool IsOwnVariable(std::string_view entry, std::string_view name) {
  return entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=';
}

// Drains a pipe into out without blocking; false at its end.
bool Drain(int fd, std::string& out) {
  char buffer[65536];
  while (true) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

// The environment entries that preload the frozen clock at time (the form
// of RunOptions::frozenTime): LD_PRELOAD, with the sanitizer runtime first
// when the build has one that must be, and QUENLIX_FROZEN_TIME.
std::vector<std::pair<std::string, std::string>> FrozenClockEnvironment(const std::string& time) {
  std::string preload = QUENLIX_SANITIZER_RUNTIME;
  if (!preload.empty()) preload += ":";
  preload += QUENLIX_FROZEN_CLOCK;
  return {{"LD_PRELOAD", preload}, {"QUENLIX_FROZEN_TIME", time}};
}

// Runs argv in workDir with the environment of the caller plus extra (extra
// wins; TZ=UTC and LC_ALL=C unless given) and returns its status and
// output; waits at most a minute, then kills it.
RunResult RunWithEnvironment(const std::vector<std::string>& arguments, const std::string& workDir,
                             const std::vector<std::pair<std::string, std::string>>& extra,
                             const std::string& stdinBytes, unsigned long fileSizeLimit, int timeoutSeconds = 60);

}  // namespace

std::string FrozenClockProbe(const std::string& time, const std::string& tz) {
  auto extra = FrozenClockEnvironment(time);
  extra.emplace_back("TZ", tz);
  RunResult result = RunWithEnvironment({QUENLIX_FROZEN_CLOCK_PROBE}, "/", extra, "", 0);
  return result.out + result.err;
}

std::vector<std::pair<std::string, std::string>> FaultInjection(
    std::vector<std::pair<std::string, std::string>> faults) {
  std::string preload = QUENLIX_SANITIZER_RUNTIME;
  if (!preload.empty()) preload += ":";
  preload += QUENLIX_FAULT_INJECTION;
  faults.emplace_back("LD_PRELOAD", preload);
  return faults;
}

RunOptions FrozenClockAt(std::string when) {
  RunOptions options;
  options.frozenTime = std::move(when);
  return options;
}

namespace {

// The frozen clock is what every dated expectation stands on; when it
// does not take hold here (a loader that refuses the preload, a runtime in
// the way), each such test would fail on its dates with no hint why. So
// the first run that needs it checks it and says what is wrong.
void CheckFrozenClockOnce() {
  static const std::string problem = [] {
    // 2001-02-03 04:05:06 UTC: 11,356 days (31 years with 8 leap days, 33
    // days of the year) and 14,706 seconds after the epoch.
    const std::string expected = "981173106 981173106 981173106 981173106\n";
    std::string answer = FrozenClockProbe("2001-02-03 04:05:06", "UTC");
    if (answer == expected) return std::string();
    return "the frozen clock does not work here: the probe said \"" + answer + "\" instead of \"" + expected + "\"";
  }();
  if (!problem.empty()) throw std::runtime_error(problem);
}

}  // namespace

namespace {

// A test run started without standard input (or output) would hand out
// descriptors 0 to 2 for its pipes and terminals, and the program would then
// lose them on the way; /dev/null fills the gaps once.
void EnsureStandardDescriptors() {
  static const bool done = [] {
    for (;;) {
      int fd = open("/dev/null", O_RDWR);
      if (fd < 0) break;
      if (fd > 2) {
        close(fd);
        break;
      }
    }
    return true;
  }();
  (void)done;
}

}  // namespace

E2eEnv::E2eEnv() {
  EnsureStandardDescriptors();
  std::string pattern = (fs::temp_directory_path() / "quenlix-e2e-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = name.data();
  makeDir("prog");
  makeDir("xp");
  makeDir("work");
  writeFile("xp/BOXEN.DB1", EmptyBoxTable());
}

E2eEnv::~E2eEnv() {
  std::error_code ignored;
  // Tests may leave read-only files or directories behind; open them up so
  // the tree can go.
  for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root_, ignored);
}

std::string E2eEnv::path(std::string_view relative) const {
  if (!relative.empty() && relative.front() == '/') return std::string(relative);
  return root_ + "/" + std::string(relative);
}

void E2eEnv::writeFile(std::string_view relative, std::string_view bytes) const {
  fs::path target = path(relative);
  if (target.has_parent_path()) fs::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + target.string());
}

std::string E2eEnv::readFile(std::string_view relative) const {
  std::ifstream in(path(relative), std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool E2eEnv::exists(std::string_view relative) const {
  std::error_code ignored;
  return fs::symlink_status(path(relative), ignored).type() != fs::file_type::not_found;
}

void E2eEnv::makeDir(std::string_view relative) const { fs::create_directories(path(relative)); }

void E2eEnv::remove(std::string_view relative) const {
  std::error_code ignored;
  fs::remove_all(path(relative), ignored);
}

std::vector<std::string> E2eEnv::list(std::string_view relative) const {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(path(relative), ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void E2eEnv::writeMainConfig(std::initializer_list<std::string_view> lines) const {
  writeMainConfig(std::vector<std::string>(lines.begin(), lines.end()));
}

void E2eEnv::writeMainConfig(const std::vector<std::string>& lines) const {
  std::string text = "XPDIR=" + hostDir() + "\r\n";
  for (const std::string& line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  writeFile("prog/QUENLIX.CFG", text);
}

void E2eEnv::writeHostConfig(std::initializer_list<std::string_view> lines) const {
  writeFile("xp/XPOINT.CFG", Crlf(lines));
}

RunResult RunOtherProgram(const std::vector<std::string>& argv, const std::string& workDir, const RunOptions& options) {
  return RunWithEnvironment(argv, workDir, options.env, options.stdinBytes, options.fileSizeLimit,
                            options.timeoutSeconds);
}

RunResult E2eEnv::run(const std::vector<std::string>& args, const RunOptions& options) const {
  std::vector<std::string> argvText{QUENLIX_BINARY};
  argvText.insert(argvText.end(), args.begin(), args.end());

  std::vector<std::pair<std::string, std::string>> extra = options.env;
  if (options.setQuenlixDir) extra.emplace_back("QUENLIX_DIR", programDir());
  if (!options.frozenTime.empty()) {
    CheckFrozenClockOnce();
    for (auto& entry : FrozenClockEnvironment(options.frozenTime)) extra.push_back(std::move(entry));
  }
  std::string workDir = options.workDir.empty() ? this->workDir() : options.workDir;
  return RunWithEnvironment(argvText, workDir, extra, options.stdinBytes, options.fileSizeLimit,
                            options.timeoutSeconds);
}

namespace {

RunResult RunWithEnvironment(const std::vector<std::string>& arguments, const std::string& workDir,
                             const std::vector<std::pair<std::string, std::string>>& given,
                             const std::string& stdinBytes, unsigned long fileSizeLimit, int timeoutSeconds) {
  std::vector<std::string> argvText = arguments;
  std::vector<std::pair<std::string, std::string>> extra = given;
  if (std::none_of(extra.begin(), extra.end(), [](const auto& e) { return e.first == "TZ"; })) {
    extra.emplace_back("TZ", "UTC");
  }
  // The console lines are compared as code page 437 bytes, which a UTF-8
  // locale would turn into UTF-8: the C locale unless the test names one,
  // and then only the locale variables it names.
  const bool localeGiven = std::any_of(extra.begin(), extra.end(), [](const auto& e) {
    return e.first == "LC_ALL" || e.first == "LC_CTYPE" || e.first == "LANG";
  });
  if (!localeGiven) extra.emplace_back("LC_ALL", "C");

  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    bool dropped = false;
    for (std::string_view name : {"QUENLIX_DIR", "XPDIR", "CROSSPOINT", "XP", "LC_ALL", "LC_CTYPE", "LANG"}) {
      dropped = dropped || IsOwnVariable(entry, name);
    }
    for (const auto& [name, value] : extra) dropped = dropped || IsOwnVariable(entry, name);
    if (!dropped) envText.emplace_back(entry);
  }
  for (const auto& [name, value] : extra) envText.push_back(name + "=" + value);

  std::vector<char*> argv, envp;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  int outPipe[2], errPipe[2], inPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0 || pipe(inPipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    if (chdir(workDir.c_str()) != 0) _exit(126);
    if (fileSizeLimit != 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{fileSizeLimit, fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  // Standard input is small; a program that does not read it gets EPIPE,
  // which must not kill the harness.
  signal(SIGPIPE, SIG_IGN);
  if (!stdinBytes.empty()) {
    ssize_t ignored = write(inPipe[1], stdinBytes.data(), stdinBytes.size());
    (void)ignored;
  }
  close(inPipe[1]);
  fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
  fcntl(errPipe[0], F_SETFL, O_NONBLOCK);

  RunResult result;
  bool outOpen = true, errOpen = true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (outOpen || errOpen) {
    pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errPipe[0] : -1, POLLIN, 0}};
    int ready = poll(fds, 2, 1000);
    if (ready < 0 && errno != EINTR) break;
    if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) outOpen = Drain(outPipe[0], result.out);
    if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) errOpen = Drain(errPipe[0], result.err);
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      break;
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
  return result;
}

}  // namespace

}  // namespace quenlix::test

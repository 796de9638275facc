/*
 * Runs the built program in a forked child and collects its output and end state. RunProcess
 * prepares arguments and environment before the fork, gives the child a pseudo terminal or a pipe,
 * and then loops in the parent: read, perhaps signal, reap, check the deadline. The mount helpers
 * change the process that calls them, so they belong in the child, as childSetup;
 * PrivateMountsAvailable tries one in a throwaway child for the same reason.
 */
#include "support/e2e_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace quenlix::test {

namespace {

// The '=' check keeps a name from matching a longer one: "XP" does not match "XPDIR=/x", where 'D'
// follows. The strict size comparison makes that index valid.
bool IsVariable(std::string_view entry, std::string_view name) {
  return entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=';
}

std::vector<std::string> ProgramEnvironment(const E2eEnv& env) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    bool dropped = false;
    for (std::string_view name : {"QUENLIX_DIR", "XPDIR", "CROSSPOINT", "XP", "TZ", "LANG", "LC_ALL", "LC_CTYPE"}) {
      dropped = dropped || IsVariable(entry, name);
    }
    if (!dropped) out.emplace_back(entry);
  }
  // Added after the inherited entries of the same names were dropped, so each of these names
  // occurs once and the program cannot pick up a stale value.
  out.push_back("QUENLIX_DIR=" + env.programDir());
  out.push_back("TZ=UTC");
  out.push_back("LANG=C");
  return out;
}

// A private mount namespace for this process: as root directly, otherwise
// inside a new user namespace that maps the caller to root.
bool PrivateMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) {
    // Read before the new user namespace exists: until the maps are written, getuid and getgid
    // inside it answer with the overflow ids.
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // The kernel takes an id map in a single write, so a short write counts as failure and is not
    // continued.
    auto put = [](const char* path, const std::string& text) {
      int fd = open(path, O_WRONLY);
      if (fd < 0) return false;
      bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      close(fd);
      return ok;
    };
    // An unprivileged process may write gid_map only after setgroups is denied, hence this order.
    put("/proc/self/setgroups", "deny");
    if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n")) return false;
    if (!put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) return false;
  }
  // Keep the mounts of this namespace from reaching the parent's.
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Needs a non-blocking descriptor, or the loop would hang once the data runs out. "Nothing more
// for now" leaves open true; end of file or a real error clears it.
void ReadAvailable(int fd, std::string& out, bool& open) {
  char buffer[65536];
  while (true) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    open = false;  // end of file, or EIO once the terminal's slave side is closed
    return;
  }
}

}  // namespace

bool MountReadOnly(const std::string& directory) {
  if (!PrivateMountNamespace()) return false;
  // Remounting needs a mount point, so the directory is first bound onto itself. The read-only
  // flag takes a second call because the first bind ignores it.
  if (mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  return mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// The tmpfs covers what the directory held before, so the child sees it empty; writes beyond the
// size fail with ENOSPC.
bool MountFull(const std::string& directory, unsigned long bytes) {
  if (!PrivateMountNamespace()) return false;
  std::string options = "size=" + std::to_string(bytes);
  return mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

bool PrivateMountsAvailable() {
  static const bool available = [] {
    char pattern[] = "/tmp/quenlix-probe-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    std::string dir = pattern;
    pid_t child = fork();
    if (child == 0) _exit(MountFull(dir, 65536) ? 0 : 1);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The tmpfs lived in the child's namespace, so here the directory is still plain and empty.
    rmdir(dir.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return available;
}

ProcessResult RunProcess(const E2eEnv& env, const std::vector<std::string>& args, const ProcessOptions& options) {
  std::vector<std::string> argvText{QUENLIX_BINARY};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<std::string> envText = ProgramEnvironment(env);
  // These point into argvText and envText, which must not change from here to execve.
  std::vector<char*> argv, envp;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string workDir = options.workDir.empty() ? env.workDir() : options.workDir;

  int master = -1;
  std::string slaveName;
  int outPipe[2] = {-1, -1};
  if (options.terminal) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("no pseudo terminal");
    slaveName = ptsname(master);
  } else if (pipe(outPipe) != 0) {
    throw std::runtime_error("pipe failed");
  }

  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (options.terminal) {
      // Only a session leader without a terminal can take one as its controlling terminal, so
      // setsid precedes TIOCSCTTY.
      setsid();
      int slave = open(slaveName.c_str(), O_RDWR);
      if (slave < 0) _exit(124);
      ioctl(slave, TIOCSCTTY, 0);
      winsize size{};
      size.ws_row = 25;
      size.ws_col = 80;
      ioctl(slave, TIOCSWINSZ, &size);
      for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
      if (slave > 2) close(slave);
      close(master);
    } else {
      int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      dup2(outPipe[1], 1);
      dup2(outPipe[1], 2);
      close(null);
      close(outPipe[0]);
      close(outPipe[1]);
    }
    // Set-up comes before chdir so that a working directory inside a freshly mounted tree is
    // entered through the new mount.
    if (options.childSetup && !options.childSetup()) _exit(125);
    if (chdir(workDir.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  int readFd = options.terminal ? master : outPipe[0];
  // With this copy of the write end open, the pipe would never report end of file.
  if (!options.terminal) close(outPipe[1]);
  fcntl(readFd, F_SETFL, O_NONBLOCK);

  ProcessResult result;
  bool open = true;
  bool exited = false;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (true) {
    // poll skips a descriptor of -1, so after end of file the call merely waits its millisecond
    // while the child finishes.
    pollfd fds{open ? readFd : -1, POLLIN, 0};
    poll(&fds, 1, 1);
    if (open) ReadAvailable(readFd, result.out, open);
    if (options.signal != 0 && !result.signalSent && options.signalWhen && options.signalWhen(result.out)) {
      kill(child, options.signal);
      result.signalSent = true;
    }
    if (!exited) {
      pid_t done = waitpid(child, &status, WNOHANG);
      if (done == child) exited = true;
    }
    // A terminal's master stays readable until the child is gone; a pipe
    // ends with the child's last writer.
    if (exited && (!open || options.terminal)) {
      // The child may have written between the last read and its exit; this picks up the rest.
      if (open) ReadAvailable(readFd, result.out, open);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // A child still running at the deadline ends as signalled with status 128 + 9 = 137, while
      // signalSent keeps its value.
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      exited = true;
      break;
    }
  }
  close(readFd);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    result.signalled = true;
    result.status = 128 + WTERMSIG(status);
  }
  return result;
}

}  // namespace quenlix::test

// The packet run on a terminal: the packet cell, the message counter and the
// header block, drawn with cursor positioning. The program runs on a pseudo
// terminal of 25 rows in raw mode, so its bytes arrive unchanged.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"

namespace quenlix::test {
namespace {

// Runs the program with args on a pseudo terminal in the work directory;
// returns everything it wrote, or "" when no terminal could be had.
std::string RunOnTerminal(const E2eEnv& env, const std::vector<std::string>& args, int& status) {
  status = -1;
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "";
  const std::string slaveName = ptsname(master);
  pid_t child = fork();
  if (child == 0) {
    setsid();
    int slave = open(slaveName.c_str(), O_RDWR);
    if (slave < 0) _exit(126);
    termios mode{};
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(slave, TIOCSWINSZ, &size);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(master);
    if (chdir(env.workDir().c_str()) != 0) _exit(126);
    setenv("QUENLIX_DIR", env.programDir().c_str(), 1);
    setenv("TZ", "UTC", 1);
    setenv("LANG", "C", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    std::vector<char*> argv;
    std::string binary = QUENLIX_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has gone
    }
  }
  close(master);
  int raw = 0;
  waitpid(child, &raw, 0);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return out;
}

std::string At(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

TEST(PacketScreen, CellCounterAndHeaderBlock) {
  E2eEnv env;
  env.writeMainConfig({"LOG=OFF", "PATH=2:2480/ /FIDO/"});
  PackedMessageValues mail;
  mail.text = "Hallo\r";
  env.writeFile("work/A.PKT", BuildPacket({}, {mail, mail}));
  PacketHeaderValues twoTwo;
  twoTwo.kind = HeaderKind::TwoTwo;
  twoTwo.destDomain = "fidonet";
  env.writeFile("work/B.PKT", BuildPacket(twoTwo, {}));
  PacketHeaderValues bad;
  bad.packetVersion = 3;
  env.writeFile("work/C.PKT", BuildPacket(bad, {}));

  int status = 0;
  const std::string out = RunOnTerminal(env, {"-fz", "*.PKT", "OUT.ZER", "-t"}, status);
  ASSERT_FALSE(out.empty()) << "no pseudo terminal";
  EXPECT_EQ(status, 0);

  // First packet: its cell on row 11 (name right-aligned in 12, " » "), the
  // header block on rows 6 to 9 (cleared first), the counter at column 16.
  std::string clearBlock;
  for (int row = 6; row <= 9; ++row) clearBlock += At(row, 1) + "\x1b[K";
  const std::string first = At(11, 1) + "       A.PKT \xAF " + clearBlock + At(7, 1) +
                            "       A.PKT    Brettpfad=/FIDO/" + At(7, 64) +
                            "Date: 01.03.1997" + At(8, 1) + "From 2:2480/5.1 to 2:2480/5" +
                            At(8, 64) + "Time: 13:05:09" + At(9, 1) +
                            "Type 2+  00e9 Version 4.0" + At(11, 16) + "1" + At(11, 16) + "2";
  EXPECT_NE(out.find(first), std::string::npos);

  // Second packet, one row down: a 2.2 block has no date and two blanks
  // behind "Type 2.2".
  const std::string second = At(12, 1) + "       B.PKT \xAF " + clearBlock + At(7, 1) +
                             "       B.PKT    Brettpfad=/FIDO/" + At(7, 64) + At(8, 1) +
                             "From 2:2480/5.1@unknown to 2:2480/5@fidonet" + At(9, 1) +
                             "Type 2.2  00e9 Version 4";
  EXPECT_NE(out.find(second), std::string::npos);

  // A faulty packet: ">BAD" right behind its cell, nothing else.
  EXPECT_NE(out.find(At(13, 1) + "       C.PKT \xAF >BAD\r\n"), std::string::npos);
}

}  // namespace
}  // namespace quenlix::test

// The packet run on a terminal: the packet cell, the message counter and the
// header block, drawn with cursor moves relative to where the run began.
// The program runs on a pseudo terminal of 25 rows in raw mode, so its
// bytes arrive unchanged; a small terminal emulator shows what they draw.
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
#include "support/screen_emulator.h"
#include "support/text_lines.h"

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

  // The run begins on the window's first row, which is layout row 5.
  ScreenEmulator screen(25, 80);
  screen.Feed(out);
  EXPECT_EQ(screen.unknownSequences(), "");
  auto layoutRow = [&](int row) { return screen.Row(row - 5); };
  EXPECT_EQ(layoutRow(5), "QUENLIX " + kVersion + " - FidoNet <-> ZConnect Gateway");
  // The header block of the last packet read whole (rows 6 to 9 cleared
  // for each): a 2.2 header has no date and two blanks behind "Type 2.2".
  EXPECT_EQ(layoutRow(6), "");
  EXPECT_EQ(layoutRow(7), "       B.PKT    Brettpfad=/FIDO/");
  EXPECT_EQ(layoutRow(8), "From 2:2480/5.1@unknown to 2:2480/5@fidonet");
  EXPECT_EQ(layoutRow(9), "Type 2.2  00e9 Version 4");
  // One cell per packet from row 11: the name right-aligned in 12, " » "
  // (">" in the C locale), the counter at column 16; ">BAD" behind the
  // cell of a faulty packet.
  EXPECT_EQ(layoutRow(11), "       A.PKT > 2");
  EXPECT_EQ(layoutRow(12), "       B.PKT >");  // no message, no count drawn
  EXPECT_EQ(layoutRow(13), "       C.PKT > >BAD");
  // The counter went up message by message at its column.
  EXPECT_NE(out.find("\r\x1b[16G1"), std::string::npos);
  EXPECT_NE(out.find("\r\x1b[16G2"), std::string::npos);
  // The first packet's header had a date and a time at column 64.
  EXPECT_NE(out.find("\x1b[64GDate: 01.03.1997"), std::string::npos);
  // The prompt comes below the cells.
  EXPECT_EQ(screen.cursorRow(), 14 - 5);
  EXPECT_EQ(screen.cursorColumn(), 0);
}

}  // namespace
}  // namespace quenlix::test

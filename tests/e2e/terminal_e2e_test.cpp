// The program on a terminal: screen set-up, the cursor, the wait for Enter
// after a box table error, and the ending signals; and its console text in
// UTF-8 or code page 437 by the locale, on a terminal and on a pipe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"
#include "support/screen_emulator.h"
#include "support/text_lines.h"
#include "support/usage_text.h"

namespace quenlix::test {
namespace {

constexpr const char* kHide = "\x1b[?25l";
constexpr const char* kShow = "\x1b[?25h";

// The program with a pseudo-terminal as standard input, output and error.
class TerminalRun {
 public:
  TerminalRun(const E2eEnv& env, const std::vector<std::string>& args, unsigned short rows, const char* locale = "C") {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return;
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
      close(master_);
      master_ = -1;
      return;
    }
    std::string slaveName = ptsname(master_);
    winsize size{};
    size.ws_row = rows;
    size.ws_col = 80;
    std::vector<std::string> argvText{QUENLIX_BINARY};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<std::string> envText{"QUENLIX_DIR=" + env.programDir(), "TZ=UTC", "PATH=/usr/bin:/bin",
                                     std::string("LC_ALL=") + locale};
    std::vector<char*> argv, envp;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string workDir = env.workDir();

    child_ = fork();
    if (child_ == 0) {
      setsid();
      int slave = open(slaveName.c_str(), O_RDWR);
      if (slave < 0) _exit(126);
      ioctl(slave, TIOCSCTTY, 0);
      ioctl(slave, TIOCSWINSZ, &size);
      // Raw output: the bytes arrive as the program wrote them.
      termios mode{};
      tcgetattr(slave, &mode);
      mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      tcsetattr(slave, TCSANOW, &mode);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      if (slave > 2) close(slave);
      close(master_);
      if (chdir(workDir.c_str()) != 0) _exit(126);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }
  ~TerminalRun() {
    if (child_ > 0 && !waited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  bool started() const { return master_ >= 0 && child_ > 0; }
  // A machine without pseudo-terminals cannot run these tests at all.
  bool terminalsAvailable() const { return master_ >= 0; }

  // Reads until text has appeared or the program's side is closed; false
  // after 20 seconds without it.
  bool readUntil(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!readSome()) return out.find(text) != std::string::npos;
    }
    return true;
  }
  void type(const std::string& keys) {
    ssize_t ignored = write(master_, keys.data(), keys.size());
    (void)ignored;
  }
  void signal(int number) { kill(child_, number); }
  // Reads to the end and waits; the raw wait status.
  int finish() {
    while (readSome()) {
    }
    int status = 0;
    waitpid(child_, &status, 0);
    waited_ = true;
    return status;
  }

  std::string out;

 private:
  // One poll and read; false when the other side is gone (EIO on Linux).
  bool readSome() {
    pollfd fd{master_, POLLIN, 0};
    int ready = poll(&fd, 1, 20000);
    if (ready <= 0) return false;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    out.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t child_ = -1;
  bool waited_ = false;
};

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    env.makeDir("logs");
    env.writeHostConfig({"LOGDIR=" + env.root() + "/logs/"});
    env.writeMainConfig({"LOG=OFF"});
  }
  E2eEnv env;
};

TEST_F(Terminal, EndingSignalsShowTheCursorAndEndWithTheSignal) {
  // Without a box table the program waits for Enter on a terminal; that is
  // where the signal reaches it, with the cursor hidden.
  env.remove("xp/BOXEN.DB1");
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    TerminalRun run(env, {"-fz", "IN.PKT", "OUT.ZER"}, 25);
    ASSERT_TRUE(run.terminalsAvailable()) << "no pseudo-terminal on this machine";
    ASSERT_TRUE(run.started());
    const std::string line = "2: Fehler beim Oeffnen von " + env.hostDir() + "BOXEN.DB1\n";
    ASSERT_TRUE(run.readUntil(line)) << run.out;
    run.signal(number);
    int status = run.finish();
    ASSERT_TRUE(WIFSIGNALED(status)) << number << " " << status;
    EXPECT_EQ(WTERMSIG(status), number);
    std::size_t hidden = run.out.find(kHide);
    std::size_t shown = run.out.rfind(kShow);
    ASSERT_NE(hidden, std::string::npos) << run.out;
    ASSERT_NE(shown, std::string::npos) << run.out;
    EXPECT_LT(hidden, run.out.find(line));
    EXPECT_GT(shown, run.out.find(line));
    EXPECT_EQ(run.out.find("QUENLIX " + kVersion), std::string::npos);  // it never got that far
  }
}

TEST_F(Terminal, EnterContinuesAfterTheBoxTableError) {
  env.remove("xp/BOXEN.DB1");
  env.makeDir("work/DIR.PKT");
  TerminalRun run(env, {"-fz", "*.PKT", "OUT.ZER"}, 30, "C.UTF-8");
  ASSERT_TRUE(run.terminalsAvailable()) << "no pseudo-terminal on this machine";
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.readUntil("BOXEN.DB1\n")) << run.out;
  EXPECT_NE(run.out.find("2: Fehler beim \xC3\x96"
                         "ffnen von "),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("QUENLIX " + kVersion), std::string::npos);  // it waits before the banner
  run.type("\n");
  int status = run.finish();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(run.out.find("QUENLIX " + kVersion), std::string::npos);
  EXPECT_TRUE(run.out.ends_with(kShow)) << run.out;
}

// A run in a shell's terminal of 80 x 24 that begins below 30 lines of
// history: the program's bytes, through a terminal that scrolls, leave
// every one of those lines in the window or its scroll-back, the banner
// right below them, the packet cells and the header block on the rows of
// the layout counted from the banner (row 5), and the cursor at the start
// of the row below the lowest one the run wrote on.
TEST_F(Terminal, ARunKeepsTheHistoryAboveItAndEndsBelowItsOutput) {
  PackedMessageValues mail;
  mail.text = "Hallo\r";
  env.writeFile("work/A.PKT", BuildPacket({}, {mail, mail}));
  env.writeFile("work/B.PKT", BuildPacket({}, {mail}));
  TerminalRun run(env, {"-fz", "*.PKT", "OUT.ZER"}, 24);
  ASSERT_TRUE(run.terminalsAvailable()) << "no pseudo-terminal on this machine";
  ASSERT_TRUE(run.started());
  int status = run.finish();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  ScreenEmulator screen(24, 80);
  std::vector<std::string> history;
  for (int i = 1; i <= 30; ++i) history.push_back("history " + std::to_string(i));
  for (const std::string& line : history) screen.Feed(line + "\n");
  screen.Feed(run.out);
  EXPECT_EQ(screen.unknownSequences(), "");
  EXPECT_FALSE(screen.usedAbsolutePositions());

  const std::vector<std::string> lines = screen.AllLines();
  ASSERT_GE(lines.size(), 30u);
  for (std::size_t i = 0; i < history.size(); ++i) ASSERT_EQ(lines[i], history[i]) << run.out;
  // Layout row 5 (the banner) is line 30, so row r is line 25 + r: the
  // header block of the last packet on rows 7 to 9, the cells on 11 and 12.
  ASSERT_GE(lines.size(), 38u);
  EXPECT_EQ(lines[30], "QUENLIX " + kVersion + " - FidoNet <-> ZConnect Gateway");
  EXPECT_EQ(lines[31], "");
  EXPECT_EQ(lines[32], "       B.PKT    Brettpfad=/" + std::string(36, ' ') + "Date: 01.03.1997");
  EXPECT_EQ(lines[33], "From 2:2480/5.1 to 2:2480/5" + std::string(36, ' ') + "Time: 13:05:09");
  EXPECT_EQ(lines[34], "Type 2+  00e9 Version 4.0");
  EXPECT_EQ(lines[35], "");
  EXPECT_EQ(lines[36], "       A.PKT > 2");
  EXPECT_EQ(lines[37], "       B.PKT > 1");
  // The cursor: at the start of the row below the cells, nothing under it.
  const int scrolledOff = static_cast<int>(lines.size()) - 24;
  EXPECT_EQ(scrolledOff + screen.cursorRow(), 38) << run.out;
  EXPECT_EQ(screen.cursorColumn(), 0);
  for (std::size_t i = 38; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << i;
}

TEST_F(Terminal, FatalStopShowsTheCursorToo) {
  env.makeDir("work/OUT.ZER.d");  // a directory is no output to replace
  TerminalRun run(env, {"-fz", "IN.PKT", "OUT.ZER.d"}, 25);
  ASSERT_TRUE(run.terminalsAvailable()) << "no pseudo-terminal on this machine";
  ASSERT_TRUE(run.started());
  int status = run.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);
  EXPECT_NE(run.out.find(std::string("Fehlercode: 5\n") + kShow), std::string::npos) << run.out;
}

// The usage text with its umlauts in UTF-8: code page 437 0x81 is U+00FC
// "u umlaut" (C3 BC), 0x84 is U+00E4 "a umlaut" (C3 A4), 0x94 is U+00F6
// "o umlaut" (C3 B6).
std::string UsageTextInUtf8() {
  std::string text;
  for (char c : ExpectedUsageText()) {
    if (c == '\x81') text += "\xC3\xBC";
    else if (c == '\x84') text += "\xC3\xA4";
    else if (c == '\x94') text += "\xC3\xB6";
    else text += c;
  }
  return text;
}

TEST_F(Terminal, ConsoleTextIsUtf8UnderAUtf8LocaleOnATerminalOrAPipe) {
  // The locale's character set decides, not whether a terminal reads the
  // output; the screen writes (here the cursor) go to a terminal only.
  struct Case {
    const char* what;
    bool terminal;
    std::vector<std::pair<std::string, std::string>> locale;
    std::string out;
  };
  const std::string ascii = InCLocale(ExpectedUsageText());
  const std::string utf8 = UsageTextInUtf8();
  const Case cases[] = {
      {"pipe, LC_ALL=C.UTF-8", false, {{"LC_ALL", "C.UTF-8"}}, utf8},
      {"pipe, LANG=C.UTF-8", false, {{"LANG", "C.UTF-8"}}, utf8},
      {"pipe, LC_ALL=C", false, {{"LC_ALL", "C"}}, ascii},
      {"pipe, LC_CTYPE=C over LANG=C.UTF-8", false, {{"LANG", "C.UTF-8"}, {"LC_CTYPE", "C"}}, ascii},
      {"terminal, C.UTF-8", true, {{"LC_ALL", "C.UTF-8"}}, kHide + utf8 + kShow},
      {"terminal, C", true, {{"LC_ALL", "C"}}, kHide + ascii + kShow},
  };
  for (const Case& c : cases) {
    std::string out;
    if (c.terminal) {
      TerminalRun run(env, {}, 25, c.locale.front().second.c_str());
      ASSERT_TRUE(run.started()) << c.what;
      int status = run.finish();
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 10) << c.what;  // the usage text
      out = run.out;
    } else {
      RunOptions options;
      options.env = c.locale;
      RunResult result = env.run({}, options);
      EXPECT_EQ(result.status, 10) << c.what;
      out = result.out;
    }
    EXPECT_EQ(out, c.out) << c.what;
  }
}

TEST_F(Terminal, FilesKeepCodePage437UnderAUtf8Locale) {
  // The same stop line on the console and in the run log of test mode: only
  // the console's copy follows the locale.
  env.writeFile("work/IN.ZER", "EMP: a@2:2480/5\r\nLEN: 0\r\n\r\n");
  const std::string line = "2:2480/X: Empf\x84ngeradresse unklar\r\n";
  RunOptions options;
  options.env = {{"LC_ALL", "C.UTF-8"}};
  RunResult result = env.run({"-zf", "IN.ZER", "OUT.PKT", "2:2480/5.1", "2:2480/x", "-t"}, options);
  EXPECT_EQ(result.status, 10);
  EXPECT_TRUE(result.out.ends_with("2:2480/X: Empf\xC3\xA4ngeradresse unklar\n")) << result.out;
  EXPECT_TRUE(env.readFile("prog/QUENLIX.TMP").ends_with(line)) << env.readFile("prog/QUENLIX.TMP");
}

}  // namespace
}  // namespace quenlix::test

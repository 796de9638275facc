// The harness itself: exact bytes in and out, a program run that ends, and
// the frozen clock.
#include "support/e2e_harness.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdio>
#include <ctime>

namespace quenlix::test {
namespace {

TEST(E2eHarness, FilesKeepTheirBytesAndTreeGoesAway) {
  std::string root;
  {
    E2eEnv env;
    root = env.root();
    std::string bytes("A\r\nB\x1A\0\xFF", 7);
    env.writeFile("xp/AUTOEXEC/x.bin", bytes);
    EXPECT_EQ(env.readFile("xp/AUTOEXEC/x.bin"), bytes);
    EXPECT_TRUE(env.exists("xp/AUTOEXEC"));
    EXPECT_EQ(env.list("xp"), (std::vector<std::string>{"AUTOEXEC", "BOXEN.DB1"}));
    EXPECT_EQ(env.readFile("xp/BOXEN.DB1").substr(0, 5), std::string("DB1\x1A\0", 5));
    EXPECT_EQ(Crlf({"a", "", "b"}), "a\r\n\r\nb\r\n");
    env.writeMainConfig({"LOG=ALL"});
    EXPECT_EQ(env.readFile("prog/QUENLIX.CFG"), "XPDIR=" + env.hostDir() + "\r\nLOG=ALL\r\n");
    EXPECT_FALSE(env.exists("prog/missing"));
  }
  E2eEnv probe;
  EXPECT_FALSE(probe.exists(root));
}

TEST(E2eHarness, RunsTheProgramAndReportsItsStatus) {
  E2eEnv env;
  // --version needs no set-up and ends with 0; no parameter at all is the
  // usage text, which is no run and ends with 10.
  EXPECT_EQ(env.run({"--version"}).status, 0);
  EXPECT_EQ(env.run({}).status, 10);
}

TEST(FrozenClock, EveryWallClockCallAnswersTheFrozenLocalTime) {
  // Seconds since the epoch worked out by hand: 2001-02-03 is day 11,356
  // (31 years with 8 leap days, then 33 days), 04:05:06 is 14,706 seconds
  // into it; one hour less in CET, UTC+1, where 04:05:06 is 03:05:06 UTC.
  // 1997-12-24 is day 10,219 (27 years, 7 leap days, 357 days).
  struct Case {
    const char* time;
    const char* tz;
    const char* answer;
  } cases[] = {
      {"2001-02-03 04:05:06", "UTC", "981173106 981173106 981173106 981173106\n"},
      {"2001-02-03 04:05:06", "CET-1", "981169506 981169506 981169506 981169506\n"},
      {"1997-12-24 18:30:00", "UTC", "882988200 882988200 882988200 882988200\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FrozenClockProbe(c.time, c.tz), c.answer) << c.time << " " << c.tz;
}

TEST(FrozenClock, ATextOfAnotherFormLeavesTheRealClock) {
  for (const char* text : {"2001-02-03", "2001-02-03 04:05:06x", "yesterday", ""}) {
    const long long before = static_cast<long long>(std::time(nullptr));
    const std::string answer = FrozenClockProbe(text, "UTC");
    // time() reads the coarse clock, which may lag a tick behind the fine
    // one the probe reads too: the bound behind takes the fine clock.
    timespec fine{};
    clock_gettime(CLOCK_REALTIME, &fine);
    const long long after = static_cast<long long>(fine.tv_sec);
    long long seconds[4] = {};
    ASSERT_EQ(std::sscanf(answer.c_str(), "%lld %lld %lld %lld", &seconds[0], &seconds[1], &seconds[2], &seconds[3]), 4)
        << answer;
    // The coarse clock may lag a tick behind the second it is read in.
    for (long long s : seconds) {
      EXPECT_GE(s, before - 1) << text;
      EXPECT_LE(s, after) << text;
    }
  }
}

TEST(FrozenClock, TheProgramSeesIt) {
  // The run log of test mode dates its header from the program's clock.
  E2eEnv env;
  env.writeMainConfig();
  RunOptions options;
  options.frozenTime = "2001-02-03 04:05:06";
  env.makeDir("work/A.PKT");  // matched, but no packet: nothing to convert
  ASSERT_EQ(env.run({"-fz", "-t", "A.PKT", "B"}, options).status, 0);
  const std::string log = env.readFile("prog/QUENLIX.TMP");
  EXPECT_TRUE(log.starts_with("\r\n\r\n---------- Date: 03.02.2001  Time: 04:05:06\r\n")) << log;
}

}  // namespace
}  // namespace quenlix::test

// The harness itself: exact bytes in and out, and a program run that ends.
#include "support/e2e_harness.h"

#include <gtest/gtest.h>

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
  RunResult result = env.run({});
  EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace quenlix::test

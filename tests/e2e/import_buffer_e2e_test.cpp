// The host's import directory as -zf runs leave it: the box list and the
// import buffer over several runs to different boxes.
#include <gtest/gtest.h>

#include "support/e2e_harness.h"

namespace quenlix::test {
namespace {

const std::string kEarlierMail = "EMP: Hans@2:240/7\r\nABS: QUENLIX\r\nLEN: 5\r\n\r\nHallo";

RunResult RunToBox(const E2eEnv& env, const std::string& box) {
  return env.run({"-zf", "IN.ZER", "OUT.PKT", "2:240/5.3", box});
}

TEST(ImportBufferE2e, BoxListOverRuns) {
  E2eEnv env;
  env.writeMainConfig({"LOG=OFF"});
  env.writeFile("work/IN.ZER", "");
  env.writeFile("xp/AUTOEXEC/QUENLIX.ZER", kEarlierMail);

  ASSERT_EQ(RunToBox(env, "2:240/5").status, 0);
  EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.BAK"), "2:240/5\r\n");
  // Nothing refused: no report, the buffer is as the host left it.
  EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.ZER"), kEarlierMail);
  EXPECT_FALSE(env.exists("xp/AUTOEXEC/EDATUM.CTD"));
  EXPECT_EQ(env.readFile("prog/QUENLIX.ERR"), "");

  ASSERT_EQ(RunToBox(env, "2:240/6").status, 0);
  EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.BAK"), "2:240/5\r\n2:240/6\r\n");
  EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.ZER"), kEarlierMail);

  ASSERT_EQ(RunToBox(env, "2:240/5").status, 0);
  EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.BAK"), "2:240/5\r\n");
  EXPECT_FALSE(env.exists("xp/AUTOEXEC/QUENLIX.ZER"));
}

TEST(ImportBufferE2e, FidoToZConnectLeavesTheBoxListAlone) {
  E2eEnv env;
  env.writeMainConfig({"LOG=OFF"});
  env.writeFile("xp/AUTOEXEC/QUENLIX.BAK", "2:240/5\r\n");
  env.writeFile("xp/AUTOEXEC/QUENLIX.ZER", kEarlierMail);

  env.run({"-fz", "*.PKT", "OUT.ZER", "2:240/5.3", "2:240/5"});

  EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.BAK"), "2:240/5\r\n");
  EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.ZER"), kEarlierMail);
}

}  // namespace
}  // namespace quenlix::test

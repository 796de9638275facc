// quenlix --check: a good set-up is explained and passes; each problem of a
// set-up is named and fails it. Nothing is ever written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/text_lines.h"

namespace quenlix::test {
namespace {

// A set-up without a fault: TZ is UTC in every run of the harness, and
// W+0 is its zone.
void MakeGoodSetup(const E2eEnv& env) {
  // The problem cases each spoil one part of this set-up and expect a count of exactly 1, so a
  // fault added here would break them as well as the passing test.
  env.writeMainConfig({"LOG=NORMAL"});
  env.writeHostConfig({"LOGDIR=" + env.root() + "/logs/", "TIMEZONE=W+0"});
  env.makeDir("logs");
  env.makeDir("xp/AUTOEXEC");
  env.makeDir("xp/BAD");
  env.writeFile("xp/ZFIDO.CFG", "BRETTER=2:2426/ fido\r\n");
}

// GoogleTest builds a new fixture for each test, so a test may spoil its set-up without touching
// the next one.
class SetupCheck : public ::testing::Test {
 protected:
  void SetUp() override { MakeGoodSetup(env); }
  // Entry names of the four directories a run could write to; two listings that differ mean a file
  // was added or removed.
  std::vector<std::vector<std::string>> Listing() const {
    return {env.list("prog"), env.list("xp"), env.list("logs"), env.list("work")};
  }
  E2eEnv env;
};

TEST_F(SetupCheck, AGoodSetupIsExplainedAndPasses) {
  // Must be taken before the run, or the comparison at the end would prove nothing.
  const auto before = Listing();
  RunResult result = env.run({"--check"});
  EXPECT_EQ(result.status, 0) << result.out;
  // The elements must share one type for the loop to deduce its list, hence std::string around the
  // bare literals. Lines are searched one by one, so their order is not checked. The path "fido"
  // from ZFIDO.CFG shows up as /FIDO/.
  for (const std::string& line : {
           "Program directory:  " + env.programDir() + "\n",
           "Host directory:     " + env.hostDir() + "\n",
           "Log file:           " + env.root() + "/logs/QUENLIX.LOG\n",
           std::string("Time zone:          W+0 (+0 h), system clock +0 h\n"),
           std::string("Board path:         2:2426/ -> /FIDO/\n"),
           std::string("Tables:             none (QUENLIX.XLT)\n"),
           std::string("\nNo problems found.\n"),
       }) {
    EXPECT_TRUE(Contains(result.out, line)) << line << result.out;
  }
  EXPECT_EQ(Listing(), before);  // no log, no error list, nothing else
}

TEST_F(SetupCheck, EachProblemIsNamedAndFailsTheCheck) {
  struct Case {
    const char* what;
    // A plain function pointer: the lambdas capture nothing and reach the environment through
    // their parameter.
    void (*make)(const E2eEnv& env);
    std::string problem;
  } cases[] = {
      {"LOGDIR without its slash",
       [](const E2eEnv& e) {
         e.writeHostConfig({"LOGDIR=" + e.root() + "/logs", "TIMEZONE=W+0"});
       },
       "/logs in XPOINT.CFG lacks its closing \"/\": the log would be "},
      {"AUTOEXEC missing", [](const E2eEnv& e) { e.remove("xp/AUTOEXEC"); }, "xp/AUTOEXEC/ is missing"},
      {"BAD no directory",
       [](const E2eEnv& e) {
         // The lower-case name tests two things: the directory is looked up whatever its case, and
         // a plain file in its place counts as missing.
         e.remove("xp/BAD");
         e.writeFile("xp/bad", "a file");
       },
       "xp/bad/ is missing"},
      {"zones disagree",
       [](const E2eEnv& e) {
         e.writeHostConfig({"LOGDIR=" + e.root() + "/logs/", "TIMEZONE=W+1"});
       },
       "TIMEZONE=W+1 in XPOINT.CFG is not the zone of the system clock (+0 h by TZ)"},
      {"unknown keyword",
       [](const E2eEnv& e) {
         e.writeMainConfig({"LOG=NORMAL", "KLUDGES=JA"});
       },
       "QUENLIX.CFG line 3: unknown keyword KLUDGES"},
      {"unreadable ZFIDO.CFG",
       [](const E2eEnv& e) {
         e.remove("xp/ZFIDO.CFG");
         e.makeDir("xp/ZFIDO.CFG");  // a directory cannot be read, not even by root
       },
       "xp/ZFIDO.CFG: cannot be read, error 5"},
      {"no XPOINT.CFG", [](const E2eEnv& e) { e.remove("xp/XPOINT.CFG"); }, "xp/XPOINT.CFG: cannot be read, error 2"},
  };
  // A new environment for each case keeps the faults from adding up. A missing XPOINT.CFG must
  // also count once, without further problems for the LOGDIR and TIMEZONE it would have held.
  for (const Case& c : cases) {
    E2eEnv fresh;
    MakeGoodSetup(fresh);
    c.make(fresh);
    RunResult result = fresh.run({"--check"});
    EXPECT_EQ(result.status, 1) << c.what << "\n" << result.out;
    EXPECT_TRUE(Contains(result.out, "1 problem(s):\n")) << c.what << "\n" << result.out;
    EXPECT_TRUE(Contains(result.out, c.problem)) << c.what << "\n" << result.out;
  }
}

TEST_F(SetupCheck, WithoutQuenlixCfgThereIsNothingMoreToRead) {
  env.remove("prog/QUENLIX.CFG");
  RunResult result = env.run({"--check"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(Contains(result.out, "Program directory:  " + env.programDir() + "\n")) << result.out;
  EXPECT_TRUE(Contains(result.out, env.programDir() + "QUENLIX.CFG: cannot be read, error 2\n")) << result.out;
  // The check ends here instead of falling back to another host directory.
  EXPECT_FALSE(Contains(result.out, "Host directory:")) << result.out;
}

// Without QUENLIX_DIR an installed program, whose own directory holds no
// QUENLIX.CFG, takes its set-up from XDG_CONFIG_HOME/quenlix.
TEST_F(SetupCheck, AnInstalledProgramFindsTheUsersDirectory) {
  // XPDIR leads back to the fixture's good host directory, so only the place of QUENLIX.CFG
  // differs from a passing set-up.
  env.writeFile("home/config/quenlix/QUENLIX.CFG", "XPDIR=" + env.hostDir() + "\r\n");
  RunOptions options;
  options.setQuenlixDir = false;
  // HOME is set too, but its .config holds nothing yet, so only XDG_CONFIG_HOME can lead to the
  // file.
  options.env = {{"XDG_CONFIG_HOME", env.root() + "/home/config"}, {"HOME", env.root() + "/home"}};
  RunResult result = env.run({"--check"}, options);
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_TRUE(Contains(result.out, "Program directory:  " + env.root() + "/home/config/quenlix/\n")) << result.out;

  // The assignment replaces the whole list, which drops XDG_CONFIG_HOME and leaves .config under
  // HOME as the place to look.
  options.env = {{"HOME", env.root() + "/home"}};
  // Written in lower case to show that the file is found there whatever its case.
  env.writeFile("home/.config/quenlix/quenlix.cfg", "XPDIR=" + env.hostDir() + "\r\n");
  result = env.run({"--check"}, options);
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_TRUE(Contains(result.out, "Program directory:  " + env.root() + "/home/.config/quenlix/\n")) << result.out;
}

}  // namespace
}  // namespace quenlix::test

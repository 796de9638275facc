#include <gtest/gtest.h>

#include <string>

#include "config/config_rules.h"
#include "config/host_config.h"
#include "config/host_config_rules.h"
#include "config/run.h"
#include "platform/files.h"
#include "unit/config_test_files.h"

namespace quenlix {
namespace {

using test::ConsoleOutputOf;
using test::TempDir;

TEST(HostConfigLine, NothingIsTrimmed) {
  struct Case {
    const char* line;
    bool split;
    const char* key;
    const char* value;
  } cases[] = {
      {"LOGDIR=C:\\XP\\LOG\\", true, "LOGDIR", "C:\\XP\\LOG\\"},
      {"LOGDIR = C:\\XP\\", true, "LOGDIR ", " C:\\XP\\"},
      {"TIMEZONE=S+2=x", true, "TIMEZONE", "S+2=x"},
      {"=", true, "", ""},
      {"LOGDIR", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string_view key = "unchanged", value = "unchanged";
    EXPECT_EQ(SplitHostLine(c.line, key, value), c.split) << c.line;
    if (!c.split) continue;
    EXPECT_EQ(key, c.key) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

TEST(BretterValue, PatternAndBoardPathWithoutForceLetters) {
  struct Case {
    const char* value;  // upper-cased as the reader passes it
    const char* pattern;
    const char* boardPath;
  } cases[] = {
      {"2:2426/ FIDO", "2:2426/", "/FIDO/"},
      {"/FIDO/", "", "/FIDO/"},
      {"  2:2426/   /FIDO/  ", "2:2426/", "/FIDO/"},
      // Letters are no flags here: they stay part of the board path.
      {"2: /A/ P", "2:", "/A/ P/"},
  };
  for (const Case& c : cases) {
    PathDefinition d = ParseBretterValue(c.value);
    EXPECT_EQ(d.pattern.view(), c.pattern) << c.value;
    EXPECT_EQ(d.boardPath.view(), c.boardPath) << c.value;
    EXPECT_FALSE(d.forcePath || d.forceSeenBy) << c.value;
  }
}

class HostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    run.settings.xpDir = host.path();
    run.settings.timeZone = "W+1";
  }
  TempDir host;
  quenlix::Run run;
};

TEST_F(HostFiles, XpointLogDirAndTimeZone) {
  host.write("XPOINT.CFG",
             "logdir=D:\\LOGS\\\r\n"
             "LOGDIR = C:\\WRONG\\\r\n"
             "Timezone=w+1\r\n"
             "NOEQUALS\r\n"
             "LOGDIR=C:\\XP\\LOG\r\n"
             "TIMEZONE=s-3:30 extra\r\n");
  EXPECT_EQ(ConsoleOutputOf([&] { ReadHostConfig(run); }), "");
  // The last LOGDIR wins, taken as written with no separator added; the
  // spaced one is no LOGDIR at all.
  EXPECT_EQ(run.settings.logDir, "C:\\XP\\LOG");
  EXPECT_EQ(run.settings.timeZone.view(), "s-3:30");  // cut to 6, case kept
}

TEST_F(HostFiles, TimeZoneKeepsItsCase) {
  host.write("xpoint.cfg", "TIMEZONE=w+1\r\n");
  ReadHostConfig(run);
  EXPECT_EQ(run.settings.timeZone.view(), "w+1");
}

TEST_F(HostFiles, MissingXpointOrMissingLinesEmptyBoth) {
  run.settings.logDir = "old";
  EXPECT_EQ(ConsoleOutputOf([&] { ReadHostConfig(run); }), "");
  EXPECT_TRUE(run.settings.logDir.empty());
  EXPECT_TRUE(run.settings.timeZone.empty());

  run.settings.timeZone = "W+1";
  host.write("XPOINT.CFG", "USER=Someone\r\n");
  ReadHostConfig(run);
  EXPECT_TRUE(run.settings.timeZone.empty());
}

TEST_F(HostFiles, ZfidoBretterLinesReplaceThePathDefinitions) {
  PathDefinition old;
  old.pattern = "1:";
  old.boardPath = "/OLD/";
  old.forcePath = true;
  run.settings.paths.push_back(old);
  run.settings.boardPathGiven = true;
  host.write("zfido.cfg",
             "; board assignment\r\n"
             "  Bretter=2:2426/ fido  \r\n"
             "BRETTER=/FIDO/\r\n"
             "BRETTER =2:240/ /X/\r\n"
             "BOX=2:2426/1000\r\n"
             "\r\n"
             "bretter=1: /usa/\r\n");
  EXPECT_EQ(ConsoleOutputOf([&] { ReadZfidoConfig(run); }), "");
  const Settings& s = run.settings;
  EXPECT_TRUE(s.ignoreH);
  EXPECT_FALSE(s.boardPathGiven);
  ASSERT_EQ(s.paths.size(), 3u);
  EXPECT_EQ(s.paths[0].pattern.view(), "2:2426/");
  EXPECT_EQ(s.paths[0].boardPath.view(), "/FIDO/");
  EXPECT_EQ(s.paths[1].pattern.view(), "");
  EXPECT_EQ(s.paths[1].boardPath.view(), "/FIDO/");
  EXPECT_EQ(s.paths[2].pattern.view(), "1:");
  EXPECT_EQ(s.paths[2].boardPath.view(), "/USA/");
  EXPECT_FALSE(s.paths[0].forcePath);
}

TEST_F(HostFiles, ZfidoWithoutBretterLeavesTheListEmpty) {
  run.settings.paths.push_back(PathDefinition{});
  host.write("ZFIDO.CFG", "BOX=2:2426/1000\r\n");
  ReadZfidoConfig(run);
  EXPECT_TRUE(run.settings.paths.empty());
  EXPECT_TRUE(run.settings.ignoreH);
}

TEST_F(HostFiles, MissingZfidoChangesNothing) {
  run.settings.paths.push_back(PathDefinition{});
  run.settings.boardPathGiven = true;
  EXPECT_EQ(ConsoleOutputOf([&] { ReadZfidoConfig(run); }), "");
  EXPECT_EQ(run.settings.paths.size(), 1u);
  EXPECT_TRUE(run.settings.boardPathGiven);
  EXPECT_FALSE(run.settings.ignoreH);
}

TEST_F(HostFiles, BadHostFilesNeverSpillOrStop) {
  // Enormous line: cut far beyond any name that could be opened, its tail
  // is no line of its own; noise without "=" is ignored; 0x1A ends the file.
  std::string noise;
  for (int i = 0; i < 20000; ++i) noise += static_cast<char>(0x80 + i % 0x7F);
  host.write("XPOINT.CFG",
             "LOGDIR=" + std::string(1000000, 'd') + "TIMEZONE=X\r\n" + noise + "\r\nTIMEZONE=S+2\x1ALOGDIR=after\r\n");
  EXPECT_EQ(ConsoleOutputOf([&] { ReadHostConfig(run); }), "");
  EXPECT_EQ(run.settings.logDir, std::string(platform::kLongestLineWithName - 7, 'd'));
  EXPECT_EQ(run.settings.timeZone.view(), "S+2");

  host.write("XPOINT.CFG", "");
  ReadHostConfig(run);
  EXPECT_TRUE(run.settings.logDir.empty());
  EXPECT_TRUE(run.settings.timeZone.empty());

  // A bare BRETTER is a definition with an empty value: no pattern, "/".
  host.write("ZFIDO.CFG", noise + "\r\nBRETTER\r\nBRETTER=" + std::string(100000, 'b') + " x\r\n");
  EXPECT_EQ(ConsoleOutputOf([&] { ReadZfidoConfig(run); }), "");
  // The enormous line is cut to 255 bytes before its blank: all of it is
  // the board path, cut to 64 with its closing "/".
  ASSERT_EQ(run.settings.paths.size(), 2u);
  EXPECT_EQ(run.settings.paths[0].pattern.view(), "");
  EXPECT_EQ(run.settings.paths[0].boardPath.view(), "/");
  EXPECT_EQ(run.settings.paths[1].pattern.view(), "");
  EXPECT_EQ(run.settings.paths[1].boardPath.view(), "/" + std::string(62, 'B') + "/");
}

TEST_F(HostFiles, UnreadableZfidoStopsWithTheSystemErrorCode) {
  // A directory in the way exists but cannot be read as a file, whoever
  // runs the test (root reads every file, so a chmod would not do).
  const std::string path = host.path() + "ZFIDO.CFG";
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  int status = 0;
  const std::string console = ConsoleOutputOf([&] { status = test::FatalStatusOf([&] { ReadZfidoConfig(run); }); });
  EXPECT_EQ(status, 5);
  EXPECT_EQ(console, "Fehler beim Oeffnen von " + path + "\nFehlercode: 5\n");
}

}  // namespace
}  // namespace quenlix

/*
 * Checks the run log and the error list by what reaches the disk and the console. A typical test
 * sets up a Run, opens the log or list through the program's own calls, writes a few lines, closes
 * it and compares the whole file byte for byte. Contents are read back only after the close, since
 * output may still sit in a buffer until then. Program and log directories are separate temporary
 * ones, so a file made in the wrong place is noticed. Expected file text has CR LF line ends,
 * expected console text plain LF.
 */
#include <gtest/gtest.h>

#include "base/fatal_stop.h"
#include "platform/console.h"
#include "support/usage_text.h"

#include <string>

#include "app/run_log_files.h"
#include "base/run_log.h"
#include "config/run.h"
#include "unit/config_test_files.h"
#include "zc_to_fido/error_list.h"

namespace quenlix {
namespace {

using test::ConsoleOutputOf;
using test::ReadWholeFile;
using test::TempDir;

class RunLogFile : public ::testing::Test {
 protected:
  // The fixed start time makes the section header predictable; kHeader spells out the same moment
  // and has to change with it.
  void SetUp() override {
    Settings& s = run.settings;
    s.programDir = program.path();
    s.logDir = logs.path();
    s.start = platform::DateTime{1997, 3, 7, 9, 5, 0};
  }
  // Path definitions or another log directory must be in the settings before this call, because
  // the log is opened here.
  void Open(int level, bool testMode = false) {
    run.settings.logLevel = level;
    run.settings.testMode = testMode;
    OpenRunLog(run);
  }
  TempDir program;
  TempDir logs;
  // Declared after the directories, so it is destroyed before them.
  quenlix::Run run;
};

// Day comes first and every part is padded: 1997, 3, 7, 9, 5, 0 gives 07.03.1997 and 09:05:00. The
// two leading line ends set a section off from the one before.
constexpr const char* kHeader = "\r\n\r\n---------- Date: 07.03.1997  Time: 09:05:00\r\n";

TEST_F(RunLogFile, NormalLevelHasHeaderAndNormalLinesOnly) {
  PathDefinition d;
  d.pattern = "2:2426/";
  d.boardPath = "/FIDO/";
  // Present only to show that the normal level does not list it.
  run.settings.paths.push_back(d);
  Open(kLogNormal);
  ASSERT_TRUE(run.log.isOpen());
  LogLine(run.log, LogClass::Normal, "normal");
  LogLine(run.log, LogClass::All, "all");
  // LogText adds no line end, so this piece and the later "end" share one line, with the hidden
  // piece dropped between them.
  LogText(run.log, LogClass::Normal, "piece ");
  LogText(run.log, LogClass::All, "hidden ");
  LogLine(run.log, LogClass::Normal, "end");
  CloseRunLog(run);
  EXPECT_FALSE(run.log.isOpen());
  EXPECT_EQ(ReadWholeFile(logs.path() + "QUENLIX.LOG"), std::string(kHeader) + "normal\r\npiece end\r\n");
}

TEST_F(RunLogFile, AllLevelListsThePathDefinitions) {
  // Either half may be empty; the arrow and its blanks stay, which leaves a trailing blank after
  // the second pattern and a leading one before /X/.
  const char* defs[][2] = {{"2:2426/", "/FIDO/"}, {"2:2426/1000", ""}, {"", "/X/"}};
  for (auto& pair : defs) {
    PathDefinition d;
    d.pattern = pair[0];
    d.boardPath = pair[1];
    run.settings.paths.push_back(d);
  }
  Open(kLogAll);
  LogLine(run.log, LogClass::All, "all");
  CloseRunLog(run);
  EXPECT_EQ(
      ReadWholeFile(logs.path() + "QUENLIX.LOG"),
      std::string(kHeader) + "\r\nPfaddefinitionen:\r\n2:2426/ -> /FIDO/\r\n2:2426/1000 -> \r\n -> /X/\r\n\r\nall\r\n");
}

TEST_F(RunLogFile, EmptyListStillHasTitleAndEmptyLines) {
  Open(kLogAll);
  CloseRunLog(run);
  EXPECT_EQ(ReadWholeFile(logs.path() + "QUENLIX.LOG"), std::string(kHeader) + "\r\nPfaddefinitionen:\r\n\r\n");
}

TEST_F(RunLogFile, ExistingLogGrowsByOneSectionPerRun) {
  logs.write("QUENLIX.LOG", "old\r\n");
  Open(kLogNormal);
  CloseRunLog(run);
  // The same Run is opened a second time, so closing must leave it fit for reopening.
  Open(kLogNormal);
  CloseRunLog(run);
  EXPECT_EQ(ReadWholeFile(logs.path() + "QUENLIX.LOG"), std::string("old\r\n") + kHeader + kHeader);
}

TEST_F(RunLogFile, ExistingLogIsFoundWhateverItsCase) {
  logs.write("quenlix.log", "old\r\n");
  Open(kLogNormal);
  CloseRunLog(run);
  EXPECT_EQ(ReadWholeFile(logs.path() + "quenlix.log"), std::string("old\r\n") + kHeader);
  EXPECT_FALSE(platform::FileExists(logs.path() + "QUENLIX.LOG"));
}

TEST_F(RunLogFile, LogDirectoryIsAPrefixWithoutAddedSeparator) {
  // LOGDIR=<dir>/LOG gives <dir>/LOGQUENLIX.LOG; an empty one the current
  // directory.
  run.settings.logDir = logs.path() + "LOG";
  Open(kLogNormal);
  CloseRunLog(run);
  EXPECT_EQ(ReadWholeFile(logs.path() + "LOGQUENLIX.LOG"), kHeader);
}

TEST_F(RunLogFile, TestModeWritesAFreshTmpInTheProgramDirectory) {
  program.write("QUENLIX.TMP", "older run\r\n");
  // Unlike the normal log, which is appended to, the older content is replaced here.
  Open(kLogAll, true);
  CloseRunLog(run);
  EXPECT_EQ(ReadWholeFile(program.path() + "QUENLIX.TMP"), std::string(kHeader) + "\r\nPfaddefinitionen:\r\n\r\n");
  EXPECT_FALSE(platform::FileExists(logs.path() + "QUENLIX.LOG"));
}

TEST_F(RunLogFile, OffOpensNothingAndLinesGoNowhere) {
  Open(kLogOff);
  EXPECT_FALSE(run.log.isOpen());
  // Writing without an open log must be harmless, as callers need not ask first.
  LogLine(run.log, LogClass::Normal, "lost");
  CloseRunLog(run);
  EXPECT_FALSE(platform::FileExists(logs.path() + "QUENLIX.LOG"));
}

TEST_F(RunLogFile, UnwritableLogDirectoryMeansNoLogAndNoMessage) {
  run.settings.logDir = logs.path() + "missing/";
  std::string out = ConsoleOutputOf([&] { Open(kLogAll); });
  EXPECT_EQ(out, "");
  EXPECT_FALSE(run.log.isOpen());
}

TEST_F(RunLogFile, FileErrorGoesToConsoleAndLog) {
  Open(kLogNormal);
  std::string out = ConsoleOutputOf([&] { ReportFileError(run.log, "Kann /x/y nicht erstellen", 5); });
  CloseRunLog(run);
  EXPECT_EQ(out, "Kann /x/y nicht erstellen\nFehlercode: 5\n");
  EXPECT_EQ(ReadWholeFile(logs.path() + "QUENLIX.LOG"),
            std::string(kHeader) + "Kann /x/y nicht erstellen\r\nFehlercode: 5\r\n");
}

TEST_F(RunLogFile, ErrorListIsCreatedAnewEveryRun) {
  // The lower-case name is reused rather than a second file made beside it, and even a run without
  // entries empties the old list.
  program.write("quenlix.err", "entry of an older run\r\n");
  CreateErrorList(run);
  CloseErrorList(run);
  EXPECT_EQ(ReadWholeFile(program.path() + "quenlix.err"), "");
  CreateErrorList(run);
  ErrorListLine(run.errors, "refused");
  CloseErrorList(run);
  EXPECT_EQ(ReadWholeFile(program.path() + "quenlix.err"), "refused\r\n");
}

TEST_F(RunLogFile, ErrorListThatCannotBeWrittenIsReportedAndEndsTheRunWithItsCode) {
  // The list is the only trace of a refused mail: when its lines do not
  // reach the disk, the host must not take the run for one that worked.
  const std::string list = program.path() + "QUENLIX.ERR";
  Open(kLogNormal);
  CreateErrorList(run);
  // The disk is full under the list: its lines go where none fits.
  ASSERT_EQ(run.errors.file->create("/dev/full"), 0);
  ErrorListLine(run.errors, "refused");
  // Closing is where the failure is reported, on console and in the log alike, so the log has to
  // be still open.
  std::string out = ConsoleOutputOf([&] { CloseErrorList(run); });
  CloseRunLog(run);
  const std::string lines = "Kann " + list + " nicht schreiben\r\nFehlercode: 101\r\n";
  EXPECT_EQ(out, test::InCLocale(lines));
  EXPECT_EQ(ReadWholeFile(logs.path() + "QUENLIX.LOG"), kHeader + lines);
  // A full disk while writing maps to 101; the run carries on and only keeps the code.
  EXPECT_EQ(run.survivedErrorCode, 101);

  // A list that was written completely changes nothing.
  quenlix::Run fine;
  // Uses the other directory, so this list is separate from the one that failed.
  fine.settings.programDir = logs.path();
  CreateErrorList(fine);
  ErrorListLine(fine.errors, "refused");
  EXPECT_EQ(ConsoleOutputOf([&] { CloseErrorList(fine); }), "");
  EXPECT_EQ(fine.survivedErrorCode, 0);
}

TEST(ConsoleLine, EndsInLfAndShowsCodePage437InTheLocalesSet) {
  // The tests run in the "C" locale, whose set is ASCII: the umlaut gets its
  // plain form. A CR LF inside a text is a line end of the console too.
  EXPECT_EQ(ConsoleOutputOf([] {
              platform::ConsoleLine(
                  "Fehler beim \x99"
                  "ffnen");
              // The text's own line end is kept and another one added, giving an empty line after
              // "banner"; the empty text below adds a third LF.
              platform::ConsoleLine("banner\r\n");
              platform::ConsoleLine("");
            }),
            "Fehler beim Oeffnen\nbanner\n\n\n");
}

TEST_F(RunLogFile, OpenTextOrStopReportsAndStopsWithTheErrorCode) {
  const std::string missing = program.path() + "NODIR/ZFIDO.CFG";
  Open(kLogNormal);
  platform::TextReader reader;
  int status = 0;
  const std::string console =
      test::ConsoleOutputOf([&] { status = test::FatalStatusOf([&] { OpenTextOrStop(run.log, reader, missing); }); });
  // 3 stands for a missing directory on the way, here NODIR; a file missing from an existing
  // directory would give 2.
  EXPECT_EQ(status, 3);
  const std::string lines =
      "Fehler beim \x99"
      "ffnen von " +
      missing + "\r\nFehlercode: 3\r\n";
  // The log keeps the code page 437 byte 0x99, while the console shows its plain form.
  EXPECT_EQ(console, test::InCLocale(lines));
  // The driver closes the log on the way out; the lines are in it.
  CloseRunLog(run);
  EXPECT_EQ(ReadWholeFile(logs.path() + "QUENLIX.LOG"), kHeader + lines);
}

}  // namespace
}  // namespace quenlix

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "app/run_log_files.h"
#include "base/date_shift.h"
#include "unit/report_test_run.h"
#include "zc_to_fido/error_list.h"
#include "zc_to_fido/error_report.h"
#include "zc_to_fido/import_buffer.h"

#include "support/text_lines.h"

namespace quenlix {
namespace {

using test::ConsoleOutputOf;
using test::kVersion;
using test::ReadWholeFile;
using test::ReportRun;

// An earlier mail that the host has not imported yet.
const std::string kEarlierMail = "EMP: Hans@2:240/7\r\nABS: QUENLIX\r\nBET: alt\r\nLEN: 5\r\n\r\nHallo";

// The block the converter writes for a mail whose receiver has no zone.
void WriteRefusedMailBlock(Run& run) {
  ErrorListLine(run.errors, "*Fehlerhafte Mail wurde nicht gesendet:*");
  ErrorListLine(run.errors, "Empf\x84nger: Hans @ 240/7.1");
  ErrorListLine(run.errors, "Betreff  : Treffen");
  ErrorListLine(run.errors, "MsgID    : 2:240/5.3 12345678");
  ErrorListLine(run.errors, "Server   : 2:240/5");
  ErrorListLine(run.errors, "");
}

const std::string kRefusedBlock =
    "*Fehlerhafte Mail wurde nicht gesendet:*\r\n"
    "Empf\x84nger: Hans @ 240/7.1\r\n"
    "Betreff  : Treffen\r\n"
    "MsgID    : 2:240/5.3 12345678\r\n"
    "Server   : 2:240/5\r\n"
    "\r\n";

// The end of a run as the driver makes it: error list and run log closed.
void EndRun(Run& run) {
  CloseErrorList(run);
  CloseRunLog(run);
}

TEST(ZConnectTime, LocalTimeBecomesUniversalTime) {
  struct Case {
    platform::DateTime local;
    const char* zone;
    const char* eda;
  } cases[] = {
      {{1997, 12, 24, 18, 30, 0}, "W+1", "19971224173000W+1"},
      {{1997, 1, 1, 0, 30, 0}, "W+1", "19961231233000W+1"},
      {{1996, 2, 28, 23, 15, 0}, "S-2", "19960229011500S-2"},
      {{1997, 2, 28, 23, 15, 0}, "S-2", "19970301011500S-2"},
      {{1996, 3, 1, 0, 10, 0}, "W+1", "19960229231000W+1"},
      {{1997, 5, 1, 0, 0, 0}, "W+1", "19970430230000W+1"},
      {{1997, 12, 31, 23, 0, 0}, "S-2", "19980101010000S-2"},
      {{1997, 12, 24, 18, 30, 0}, "W+10", "19971224083000W+10"},
      {{1997, 12, 24, 18, 30, 0}, "W-3:30", "19971224220000W-3:30"},
      {{1997, 6, 5, 4, 3, 2}, "", "19970605040302"},        // no zone text: no shift
      {{1997, 6, 5, 4, 3, 2}, "UTC", "19970605040302UTC"},  // "TC" is no number
  };
  for (const Case& c : cases) EXPECT_EQ(ZConnectDate(c.local, c.zone).view(), c.eda) << c.eda;
}

TEST(ErrorReport, RefusedMailBecomesReportMailBehindEarlierMails) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  fixture.write(fixture.importBuffer(), kEarlierMail);
  CreateErrorList(run);
  WriteRefusedMailBlock(run);
  run.settings.reportReceiver = "Sysop@2:240/5.3";
  EndRun(run);

  std::string console = ConsoleOutputOf([&] { WriteErrorReport(run, run.errors.path); });

  // 24.12.1997 18:30:00 local is 17:30:00 universal time; 882988200 seconds
  // (the start time on the same clock) is 34a154a8. LEN is the list's
  // 42 + 27 + 20 + 31 + 20 + 2 bytes.
  EXPECT_EQ(ReadWholeFile(fixture.importBuffer()), kEarlierMail +
                                                       "EMP: Sysop@2:240/5.3\r\n"
                                                       "ABS: QUENLIX\r\n"
                                                       "BET: Fehler bei Konvertierung\r\n"
                                                       "EDA: 19971224173000W+1\r\n"
                                                       "ROT: \r\n"
                                                       "MID: QUENLIX_internal 34a154a8\r\n"
                                                       "MAILER: QUENLIX Version " +
                                                       kVersion +
                                                       "\r\n"
                                                       "LEN: 142\r\n"
                                                       "\r\n" +
                                                       kRefusedBlock);
  EXPECT_EQ(kRefusedBlock.size(), 142u);
  EXPECT_FALSE(ReportRun::Exists(run.errors.path));
  EXPECT_TRUE(ReportRun::Exists(fixture.host("AUTOEXEC/EDATUM.CTD")));
  EXPECT_EQ(ReadWholeFile(fixture.host("AUTOEXEC/EDATUM.CTD")), "");
  EXPECT_EQ(console, "");
}

TEST(ErrorReport, DefaultReceiverAndNewImportBuffer) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  run.settings.testMode = true;  // the report still goes to the ZER name
  CreateErrorList(run);
  ErrorListLine(run.errors, "x");
  EndRun(run);

  WriteErrorReport(run, run.errors.path);

  std::string mail = ReadWholeFile(fixture.importBuffer());
  EXPECT_EQ(mail.substr(0, 17), "EMP: \xAFNetzanruf\r\n");
  EXPECT_NE(mail.find("\r\nLEN: 3\r\n\r\nx\r\n"), std::string::npos);
  EXPECT_EQ(mail.size(), mail.find("\r\n\r\n") + 4 + 3);
  EXPECT_FALSE(ReportRun::Exists(fixture.host("AUTOEXEC/QUENLIX.TMP")));
}

TEST(ErrorReport, EmptyOrMissingListMakesNoReport) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  fixture.write(fixture.importBuffer(), kEarlierMail);
  CreateErrorList(run);
  EndRun(run);

  WriteErrorReport(run, run.errors.path);               // 0 bytes
  WriteErrorReport(run, fixture.prog("NOTTHERE.ERR"));  // missing

  EXPECT_EQ(ReadWholeFile(fixture.importBuffer()), kEarlierMail);
  EXPECT_FALSE(ReportRun::Exists(fixture.host("AUTOEXEC/EDATUM.CTD")));
  EXPECT_TRUE(ReportRun::Exists(run.errors.path));  // the empty list stays until the next run
}

TEST(ErrorReport, UnwritableImportBufferKeepsTheList) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  mkdir(fixture.importBuffer().c_str(), 0755);  // a directory in its place
  CreateErrorList(run);
  WriteRefusedMailBlock(run);
  EndRun(run);

  std::string console = ConsoleOutputOf([&] { WriteErrorReport(run, run.errors.path); });

  EXPECT_EQ(console, "Kann " + fixture.importBuffer() + " nicht schreiben\nFehlercode: 5\n");
  EXPECT_FALSE(ReportRun::Exists(run.errors.path));
  EXPECT_EQ(ReadWholeFile(fixture.prog("QUENLIX.ER1")), kRefusedBlock);
  EXPECT_FALSE(ReportRun::Exists(fixture.host("AUTOEXEC/EDATUM.CTD")));
}

// Lowers the largest file size this process may write while alive; writes
// beyond it fail as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

TEST(ErrorReport, FailedAppendLeavesEarlierMailsWholeAndAddsToKeptList) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  fixture.write(fixture.importBuffer(), kEarlierMail);
  fixture.write(fixture.prog("QUENLIX.ER1"), "older\r\n");
  CreateErrorList(run);
  WriteRefusedMailBlock(run);
  EndRun(run);

  std::string console;
  {
    // Room for the start of the report mail only (and for the kept list).
    FileSizeLimit limit(kEarlierMail.size() + 200);
    console = ConsoleOutputOf([&] { WriteErrorReport(run, run.errors.path); });
  }

  EXPECT_EQ(ReadWholeFile(fixture.importBuffer()), kEarlierMail);
  EXPECT_EQ(console, "Kann " + fixture.importBuffer() + " nicht schreiben\nFehlercode: 101\n");
  EXPECT_EQ(ReadWholeFile(fixture.prog("QUENLIX.ER1")), "older\r\n" + kRefusedBlock);
  EXPECT_FALSE(ReportRun::Exists(run.errors.path));
}

TEST(ErrorReport, UnreadableListIsReportedAndKept) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  fixture.write(fixture.importBuffer(), kEarlierMail);
  const std::string list = fixture.prog("QUENLIX.ERR");
  mkdir(list.c_str(), 0755);  // cannot be opened as a file
  fixture.write(list + "/inside", "x");

  std::string console = ConsoleOutputOf([&] { WriteErrorReport(run, list); });

  EXPECT_EQ(console, "Fehler beim Lesen von " + list + "\nFehlercode: 5\n");
  EXPECT_EQ(ReadWholeFile(fixture.importBuffer()), kEarlierMail);
  EXPECT_TRUE(ReportRun::Exists(fixture.prog("QUENLIX.ER1/inside")));
}

TEST(ImportBuffer, BoxListBookkeepingOverRuns) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  fixture.write(fixture.importBuffer(), kEarlierMail);

  // First run to 2:240/5: no box list yet.
  run.settings.toAdr = "2:240/5";
  ClearImportBuffer(run.settings, run.log);
  EXPECT_EQ(ReadWholeFile(fixture.host("AUTOEXEC/QUENLIX.BAK")), "2:240/5\r\n");
  EXPECT_EQ(ReadWholeFile(fixture.importBuffer()), kEarlierMail);

  // Another box: appended, the buffer stays. Case counts in the comparison.
  run.settings.toAdr = "2:240/6";
  ClearImportBuffer(run.settings, run.log);
  EXPECT_EQ(ReadWholeFile(fixture.host("AUTOEXEC/QUENLIX.BAK")), "2:240/5\r\n2:240/6\r\n");
  EXPECT_EQ(ReadWholeFile(fixture.importBuffer()), kEarlierMail);

  // Back to a box the list names: buffer and list start again.
  run.settings.toAdr = "2:240/6";
  ClearImportBuffer(run.settings, run.log);
  EXPECT_EQ(ReadWholeFile(fixture.host("AUTOEXEC/QUENLIX.BAK")), "2:240/6\r\n");
  EXPECT_FALSE(ReportRun::Exists(fixture.importBuffer()));
  EXPECT_EQ(fixture.logText().find("Probleme"), std::string::npos);
}

TEST(ImportBuffer, BoxListMatchesWholeLinesOnly) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  fixture.write(fixture.importBuffer(), kEarlierMail);
  // Lines longer than 32 characters are cut before the comparison; a binary
  // line and a line with a trailing blank do not match.
  std::string longLine = "2:240/5" + std::string(40, '0');
  fixture.write(fixture.host("AUTOEXEC/quenlix.bak"),
                longLine + "\r\n" + std::string("\0\xFF\x01", 3) + "\r\n2:240/5 \n");
  run.settings.toAdr = "2:240/5";
  ClearImportBuffer(run.settings, run.log);
  EXPECT_EQ(ReadWholeFile(fixture.importBuffer()), kEarlierMail);
  EXPECT_EQ(ReadWholeFile(fixture.host("AUTOEXEC/quenlix.bak")),
            longLine + "\r\n" + std::string("\0\xFF\x01", 3) + "\r\n2:240/5 \n2:240/5\r\n");

  run.settings.toAdr = Text<64>(longLine.substr(0, 32));
  ClearImportBuffer(run.settings, run.log);
  EXPECT_FALSE(ReportRun::Exists(fixture.importBuffer()));
}

TEST(ImportBuffer, DeletionProblemIsLoggedAndTheRunGoesOn) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  // An import buffer that cannot be deleted: a directory in its place.
  mkdir(fixture.importBuffer().c_str(), 0755);
  fixture.write(fixture.importBuffer() + "/x", "x");
  fixture.write(fixture.host("AUTOEXEC/QUENLIX.BAK"), "2:240/5\r\n");
  run.settings.toAdr = "2:240/5";

  ClearImportBuffer(run.settings, run.log);

  EXPECT_EQ(fixture.logText(), "Probleme beim L\x94schen von AUTOEXEC\\QUENLIX.*\r\n");
  EXPECT_EQ(ReadWholeFile(fixture.host("AUTOEXEC/QUENLIX.BAK")), "2:240/5\r\n");
}

}  // namespace
}  // namespace quenlix

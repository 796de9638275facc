/*
 * Follows a file request from the mail's subject to its line in the request file. RequestEntry
 * splits the subject at "/" into file name, password and date, and writes the date as the
 * hexadecimal seconds that UnixSeconds computes. WriteFileRequest appends the entry to the file
 * and logs it through forms that leave the password out. The start time is passed in, so entries
 * that fall back to "now" have a fixed value, 34a154a8. A syntax error is reported, but the entry
 * is still made.
 */
#include <gtest/gtest.h>

#include <string>

#include "unit/report_test_run.h"
#include "zc_to_fido/file_request.h"

namespace quenlix {
namespace {

using test::ConsoleOutputOf;
using test::ReadWholeFile;
using test::ReportRun;
using test::ScopedCurrentDir;

// 24 December 1997 18:30:00, the start time of the test runs.
const platform::DateTime kStart{1997, 12, 24, 18, 30, 0};

// The values are signed 32-bit seconds and wrap on overflow: 1.1.2069 is 3124224000, less
// 4294967296 gives -1170743296. Day 0 makes the call ignore the other parts and use kStart:
// 882921600 for the date plus 66600 for 18:30 is 882988200.
TEST(UnixSeconds, CalendarTable) {
  struct Case {
    std::uint16_t d, m, y, h, n, s;
    std::int32_t seconds;
  } cases[] = {
      {1, 1, 1970, 0, 0, 0, 0},          {1, 1, 70, 0, 0, 0, 0},  // two digits from 70 on: 19xx
      {1, 1, 1970, 1, 2, 3, 3723},       {24, 12, 1997, 0, 0, 0, 882921600},
      {24, 12, 97, 0, 0, 0, 882921600},  {29, 2, 2000, 0, 0, 0, 951782400},  // leap day
      {1, 3, 2000, 0, 0, 0, 951868800},  {1, 13, 97, 0, 0, 0, 883612800},    // month 13 runs on into January 1998
      {24, 12, 0, 0, 0, 0, 977616000},                                       // below 70: 20xx
      {1, 1, 69, 0, 0, 0, -1170743296},                                      // 2069 is past the signed 32 bits
      {1, 1, 65535, 0, 0, 0, 209178112},                                     // garbage year: wraps, no fault
      {0, 5, 1234, 9, 9, 9, 882988200},                                      // day 0: now, all six parts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnixSeconds(c.d, c.m, c.y, c.h, c.n, c.s, kStart), c.seconds)
        << c.d << "." << c.m << "." << c.y << " " << c.h << ":" << c.n << ":" << c.s;
  }
}

// A date counts from midnight, so 24.12.97 is 882921600, or 34a05080. Behind the first "/" a part
// that starts with "+" or a digit is read as a date, other text as a password marked with "!".
// Blanks are removed, even inside the name.
TEST(FileRequest, RequestLines) {
  struct Case {
    const char* subject;
    const char* line;
    bool syntaxOk;
  } cases[] = {
      {"NODELIST/+24.12.97", "NODELIST +34a05080", true},
      {"NODELIST/24.12.1997", "NODELIST +34a05080", true},    // "+" inserted
      {"NODELIST/+$18.$C.$7CD", "NODELIST +34a05080", true},  // the system's number rule
      {"NODELIST/geheim", "NODELIST !geheim", true},
      {"NODELIST/geheim/+24.12.97", "NODELIST !geheim +34a05080", true},
      {"NODELIST/geheim/24.12.97", "NODELIST !geheim +34a05080", true},
      {"FILES", "FILES", true},
      {" NODE LIST . ZIP / 24.12.97 ", "NODELIST.ZIP +34a05080", true},
      {"   ", "", true},
      {"NODELIST/1.13.97", "NODELIST +34aadc80", true},  // month 13 is no syntax error
      {"NODELIST/+1.1.69", "NODELIST +ba37e000", true},
      {"/+24.12.97", " +34a05080", true},
      // Garbage dates: each failing part is 0, a day of 0 is now.
      {"NODELIST/+xx.yy", "NODELIST +34a154a8", false},
      {"NODELIST/+24.12", "NODELIST +3a453c80", false},  // year missing: 0, i.e. 2000
      {"NODELIST/", "NODELIST +34a154a8", false},
      {"A/pw/x/y/z", "A !pw +34a154a8", false},
      {"A//////", "A ! +34a154a8", false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the call has to set it for good and for bad
    // subjects alike.
    bool syntaxOk = !c.syntaxOk;
    EXPECT_EQ(RequestEntry(c.subject, kStart, syntaxOk).view(), c.line) << c.subject;
    EXPECT_EQ(syntaxOk, c.syntaxOk) << c.subject;
  }
}

// One function works on the raw subject, the other on the finished entry. In a subject the date
// survives behind a password only if its "+" directly follows the second "/"; otherwise everything
// from the first "/" on is cut.
TEST(FileRequest, PasswordsAreLeftOutOfWhatIsShown) {
  struct Case {
    const char* text;
    const char* shown;
  } subjects[] = {
      {"NODELIST/geheim", "NODELIST"},
      {"NODELIST/geheim/+24.12.97", "NODELIST/+24.12.97"},
      // The character right behind the "/" decides, a blank included: the
      // log hides more than the entry takes as a password, never less.
      {"NODELIST / geheim / 24.12.97", "NODELIST "},
      {"NODELIST/ 24.12.97", "NODELIST"},
      {"NODELIST/geheim/ +24.12.97", "NODELIST"},
      {"NODELIST /+24.12.97", "NODELIST /+24.12.97"},
      {"NODELIST/+24.12.97", "NODELIST/+24.12.97"},
      {"A/pw/x/y", "A"},
      {"NODELIST/", "NODELIST/"},
  };
  for (const Case& c : subjects) EXPECT_EQ(SubjectWithoutPassword(c.text).view(), c.shown) << c.text;

  // In an entry the password is the word that starts with "!"; it goes together with one blank,
  // even when the "!" stands alone.
  struct Case2 {
    const char* entry;
    const char* shown;
  } entries[] = {
      {"NODELIST !geheim +34a05080", "NODELIST +34a05080"},
      {"NODELIST !geheim", "NODELIST"},
      {"NODELIST +34a05080", "NODELIST +34a05080"},
      {"A ! +34a154a8", "A +34a154a8"},
  };
  for (const Case2& c : entries) EXPECT_EQ(EntryWithoutPassword(c.entry).view(), c.shown) << c.entry;
}

TEST(FileRequest, AppendsLinesAndLogsWithoutPassword) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  // The request file is given by name only, so the current directory decides where it is written.
  ScopedCurrentDir inRoot(fixture.root());
  // This line must survive, which shows that entries are appended.
  fixture.write(fixture.root() + "09b00005.REQ", "OLD\r\n");

  std::string console = ConsoleOutputOf([&] {
    WriteFileRequest(run.log, run.settings.start, "09b00005.REQ", "NODELIST/geheim/+24.12.97");
    // The date "+xx" is no number, so the entry carries the start time and the log gets the syntax
    // message.
    WriteFileRequest(run.log, run.settings.start, "09b00005.REQ", "FILES / Kennwort / +xx");
  });

  // The file holds both passwords, while the log below shows neither, not even in the syntax
  // message.
  EXPECT_EQ(ReadWholeFile(fixture.root() + "09b00005.REQ"),
            "OLD\r\nNODELIST !geheim +34a05080\r\nFILES !Kennwort +34a154a8\r\n");
  EXPECT_EQ(fixture.logText(),
            "Erstelle 09b00005.REQ\r\n"
            "Request: NODELIST/+24.12.97\r\n"
            "Erstelle 09b00005.REQ\r\n"
            "Request: FILES \r\n"
            "Kann Request nicht bearbeiten, Fehler im Syntax:\r\n"
            "FILES +34a154a8\r\n");
  // The syntax error is reported in the log alone.
  EXPECT_EQ(console, "");
}

TEST(FileRequest, UnwritableRequestFileLosesTheEntryQuietly) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  ScopedCurrentDir inRoot(fixture.root());
  mkdir((fixture.root() + "09b00005.REQ").c_str(), 0755);  // in the way

  std::string console =
      ConsoleOutputOf([&] { WriteFileRequest(run.log, run.settings.start, "09b00005.REQ", "NODELIST/geheim"); });

  // Unlike a distribution copy that cannot be written, a lost request entry gives no message on
  // the console or in the log, which still ends with the usual "Request:" line.
  EXPECT_EQ(console, "");
  EXPECT_EQ(fixture.logText(), "Erstelle 09b00005.REQ\r\nRequest: NODELIST\r\n");
}

}  // namespace
}  // namespace quenlix

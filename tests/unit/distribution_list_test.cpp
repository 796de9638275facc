/*
 * Checks how a mail addressed to a bracketed list name becomes one mail per member.
 * ExpandDistributionList looks the list up in VERTEIL.DAT and puts one "EMP:" line per member
 * where the list's line stood in the header table. For a copy the tests then play the converter:
 * they mark one receiver line, place the body in the message buffer and call
 * WriteDistributionMail, which appends a finished mail to the import buffer. The mark has to come
 * before the write, since it tells which receiver the copy is for. Results are read back from the
 * table, the files, the run log and the console.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/usage_text.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "unit/report_test_run.h"
#include "zc_to_fido/distribution_list.h"

namespace quenlix {
namespace {

using test::ConsoleOutputOf;
using test::ReadWholeFile;
using test::ReportRun;

// The empty line ends the first list, so X@1:1/1 from the second must not turn up among its
// receivers.
const std::string kVerteiler =
    "[Freunde] meine Freunde\r\n"
    "Hans@2:240/7\r\n"
    "/FIDO/GERMAN.TALK\r\n"
    "\r\n"
    "[Andere]\r\n"
    "X@1:1/1\r\n";

HeaderLineTable Table(std::initializer_list<std::string_view> lines) {
  HeaderLineTable table;
  for (std::string_view line : lines) table.add(line);
  return table;
}

std::vector<std::string> Lines(const HeaderLineTable& table) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < table.count(); ++i) lines.push_back(table.line(i).str());
  return lines;
}

// What the converter does to the receiver line of its call.
void MarkHandled(HeaderLineTable& table, std::size_t index) { table.line(index).at(1) = '\xFC'; }

// The text as the converter holds it behind the fixed part.
void PutText(MessageBuffer& message, std::string_view text) {
  // Neither a length nor a terminator is stored, so the caller passes the byte count to
  // WriteDistributionMail itself. The text must fit into what bytes holds behind offset 34, and a
  // shorter text leaves the tail of an earlier one behind it.
  std::memcpy(message.bytes.data() + 34, text.data(), text.size());
}

TEST(DistributionList, ListOfTwoMembersWithCopiesForTheHost) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  MessageBuffer message;
  run.settings.createZer = true;
  // Written in lower case here and in upper case by the other tests: the file has to be found
  // either way.
  fixture.write(fixture.host("verteil.dat"), kVerteiler);
  const std::string earlier = "EMP: alt\r\nLEN: 0\r\n\r\n";
  fixture.write(fixture.importBuffer(), earlier);
  // The receiver says "[freunde]" where the file says "[Freunde]", so the list name matches
  // without regard to case. LEN 13 counts the body with its LFs: 5 + 2 + 4 + 2.
  HeaderLineTable table = Table({"ABS: Sysop@2:240/5.3", "EMP: [freunde]@2:240/5", "BET: Treffen",
                                 "MID: 2:240/5.3 23456781", "LEN: 13", "X-Foo: bar"});

  bool listExpanded = false;
  EXPECT_TRUE(ExpandDistributionList(run.settings, run.log, table, listExpanded));
  EXPECT_TRUE(listExpanded);
  // The members take the place of the list's line in file order, the "@2:240/5" behind the bracket
  // is dropped, and the lines around them keep their order.
  EXPECT_EQ(Lines(table),
            (std::vector<std::string>{"ABS: Sysop@2:240/5.3", "EMP: Hans@2:240/7", "EMP: /FIDO/GERMAN.TALK",
                                      "BET: Treffen", "MID: 2:240/5.3 23456781", "LEN: 13", "X-Foo: bar"}));

  // One converter call per member; the body "Hallo" CR LF "Welt" CR LF
  // arrives without its LFs, and the board copy's text is shorter.
  MarkHandled(table, 1);
  PutText(message, "Hallo\rWelt\r");
  WriteDistributionMail(run.settings, run.log, message, table, "2:240/5.3 12345678", 11);
  MarkHandled(table, 2);
  // Overwrites only the first five bytes; the rest of the first body is still in the buffer, and
  // the size 5 in the next call keeps it out of the second copy.
  PutText(message, "Hallo");
  WriteDistributionMail(run.settings, run.log, message, table, "2:240/5.3 12345678", 5);

  // Both copies stand behind the earlier mail. In each one the marked receiver comes first,
  // spelled "EMP:" again, and the other receiver is absent. MID comes from the argument, LEN from
  // the size passed (11 and 5, not 13). The personal copy gets X-XP-ARC, the one for a board,
  // whose name starts with "/", gets X-XP-FTO.
  EXPECT_EQ(ReadWholeFile(fixture.importBuffer()),
            earlier +
                "EMP: Hans@2:240/7\r\nABS: Sysop@2:240/5.3\r\nBET: Treffen\r\n"
                "MID: 2:240/5.3 12345678\r\nLEN: 11\r\nX-Foo: bar\r\nX-XP-ARC:\r\n\r\n"
                "Hallo\rWelt\r"
                "EMP: /FIDO/GERMAN.TALK\r\nABS: Sysop@2:240/5.3\r\nBET: Treffen\r\n"
                "MID: 2:240/5.3 12345678\r\nLEN: 5\r\nX-Foo: bar\r\nX-XP-FTO: Alle\r\n\r\n"
                "Hallo");
  EXPECT_TRUE(ReportRun::Exists(fixture.host("AUTOEXEC/EDATUM.CTD")));
  EXPECT_FALSE(ReportRun::Exists(fixture.prog("MAIL.TMP")));
  const std::string path = fixture.importBuffer();
  EXPECT_EQ(fixture.logText(),
            "Bearbeite Verteiler [freunde]\r\nHans@2:240/7\r\n/FIDO/GERMAN.TALK\r\n\r\n"
            "Schreibe Verteiler-Mail: " +
                path +
                "\r\n EMP: Hans@2:240/7\r\n"
                "Schreibe Verteiler-Mail: " +
                path + "\r\n EMP: /FIDO/GERMAN.TALK\r\n");
}

TEST(DistributionList, TestModeCopiesGoToTheTmpBuffer) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  MessageBuffer message;
  run.settings.testMode = true;
  HeaderLineTable table = Table({"EMP: Hans@2:240/7", "LEN: 0"});
  MarkHandled(table, 0);

  // With an empty message id and a table without a MID line, no MID line is made; size 0 ends the
  // mail right after the empty line.
  WriteDistributionMail(run.settings, run.log, message, table, "", 0);

  EXPECT_EQ(ReadWholeFile(fixture.host("AUTOEXEC/QUENLIX.TMP")), "EMP: Hans@2:240/7\r\nLEN: 0\r\nX-XP-ARC:\r\n\r\n");
  EXPECT_FALSE(ReportRun::Exists(fixture.importBuffer()));
}

// False means a list was asked for but not found, true that there was nothing to expand. Only the
// first "EMP:" line counts: a list name behind a plain receiver stays as it is. The table has to
// come back unchanged in both situations.
TEST(DistributionList, WhatIsNotExpanded) {
  struct Case {
    const char* name;
    const char* verteiler;  // nullptr: no VERTEIL.DAT
    std::vector<std::string> header;
    bool result;
    const char* log;
  } cases[] = {
      {"missing file",
       nullptr,
       {"EMP: [Freunde]@2:240/5"},
       false,
       "Bearbeite Verteiler [Freunde]\r\nVERTEIL.DAT nicht gefunden\r\n"},
      {"list not in the file",
       "[Andere]\r\nX@1:1/1\r\n",
       {"EMP: [Freunde]"},
       false,
       "Bearbeite Verteiler [Freunde]\r\nVerteiler in der Datei VERTEIL.DAT nicht gefunden\r\n"},
      {"member line is not a list start",
       "Freunde\r\n",
       {"EMP: [Freunde]"},
       false,
       "Bearbeite Verteiler [Freunde]\r\nVerteiler in der Datei VERTEIL.DAT nicht gefunden\r\n"},
      {"no list receiver", "[Freunde]\r\nX@1:1/1\r\n", {"EMP: Hans@2:240/7", "EMP: [Freunde]"}, true, ""},
      {"no receiver at all", "[Freunde]\r\nX@1:1/1\r\n", {"BET: [Freunde]"}, true, ""},
      {"name not written upper case", "[Freunde]\r\nX@1:1/1\r\n", {"emp: [Freunde]"}, true, ""},
  };
  for (const Case& c : cases) {
    ReportRun fixture;
    quenlix::Run& run = fixture.run();
    MessageBuffer message;
    if (c.verteiler) fixture.write(fixture.host("VERTEIL.DAT"), c.verteiler);
    HeaderLineTable table;
    for (const std::string& line : c.header) table.add(line);
    // Starts as true, so the check below passes only if the call clears it.
    bool listExpanded = true;
    EXPECT_EQ(ExpandDistributionList(run.settings, run.log, table, listExpanded), c.result) << c.name;
    EXPECT_FALSE(listExpanded) << c.name;
    EXPECT_EQ(Lines(table), c.header) << c.name;
    EXPECT_EQ(fixture.logText(), c.log) << c.name;
  }
}

// The list ends at an empty line, at 0x1A or at the end of the file; a bracketed line inside it is
// no end but one more member. An empty list still counts as expanded and simply removes the
// receiver line.
TEST(DistributionList, OddListFiles) {
  struct Case {
    const char* name;
    std::string receiver;
    // A std::string, since one case contains a NUL and is built with its full length: 20 bytes up
    // to and including the 0x1A, then 8 for the D line that must not be read.
    std::string verteiler;
    // Whole header lines as expected in the table. The cut member keeps 250 characters, which
    // makes 255 together with "EMP: ".
    std::vector<std::string> members;
  } cases[] = {
      {"blanks around the name", "EMP: [ Freunde ] @2:240/5", "[FREUNDE]\r\nA@1:1/1\r\n", {"EMP: A@1:1/1"}},
      {"no empty line: the next list is a member",
       "EMP: [Freunde]",
       "[Freunde]\r\nA@1:1/1\r\n[Andere]\r\nB@1:1/2",
       {"EMP: A@1:1/1", "EMP: [Andere]", "EMP: B@1:1/2"}},
      {"huge line cut",
       "EMP: [Freunde]",
       "[Freunde]\r\n" + std::string(300, 'a') + "\r\n\r\n",
       {"EMP: " + std::string(250, 'a')}},
      {"NUL and lone CR become 0x14, 0x1A ends the file",
       "EMP: [Freunde]",
       std::string("[Freunde]\nA\0B\rC\n\xFF\x01\n\x1A"
                   "D@1:1/1\n",
                   28),
       {"EMP: A\x14"
        "B\x14"
        "C",
        "EMP: \xFF\x01"}},
      {"empty list", "EMP: [Freunde]", "[Freunde]\r\n\r\nA@1:1/1\r\n", {}},
  };
  for (const Case& c : cases) {
    ReportRun fixture;
    quenlix::Run& run = fixture.run();
    MessageBuffer message;
    fixture.write(fixture.host("VERTEIL.DAT"), c.verteiler);
    // The receiver stands between two other lines, so a lost or shifted neighbour shows up in the
    // comparison.
    HeaderLineTable table = Table({"BET: x"});
    table.add(c.receiver);
    table.add("LEN: 0");
    bool listExpanded = false;
    EXPECT_TRUE(ExpandDistributionList(run.settings, run.log, table, listExpanded)) << c.name;
    EXPECT_TRUE(listExpanded) << c.name;
    std::vector<std::string> expected{"BET: x"};
    expected.insert(expected.end(), c.members.begin(), c.members.end());
    expected.push_back("LEN: 0");
    EXPECT_EQ(Lines(table), expected) << c.name;
  }
}

TEST(DistributionList, MembersBeyondTheHeaderLimitAreNamed) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  MessageBuffer message;
  std::string verteiler = "[L]\r\n";
  // 8200 members for 8190 places: the limit of 8192 less the BET and LEN lines. M8190 to M8199 do
  // not fit, and LEN must still come last.
  for (int i = 0; i < 8200; ++i) verteiler += "M" + std::to_string(i) + "\r\n";
  fixture.write(fixture.host("VERTEIL.DAT"), verteiler);
  HeaderLineTable table = Table({"BET: x", "EMP: [L]", "LEN: 0"});
  bool listExpanded = false;

  std::string console = ConsoleOutputOf([&] { ExpandDistributionList(run.settings, run.log, table, listExpanded); });

  // 8192 lines: BET, the members M0 to M8189, LEN.
  ASSERT_EQ(table.count(), kHeaderLineLimit);
  EXPECT_EQ(table.line(1).view(), "EMP: M0");
  EXPECT_EQ(table.line(8190).view(), "EMP: M8189");
  EXPECT_EQ(table.line(8191).view(), "LEN: 0");
  // Names the list and the first member left out, so that the user can tell who got no mail.
  const std::string note = "Zu viele Empf\x84nger im Verteiler [L]: ab M8190 nicht gesendet\r\n";
  EXPECT_EQ(console, test::InCLocale(note));
  // The log has the note directly behind the last accepted member, with the umlaut as the raw byte
  // 0x84.
  EXPECT_NE(fixture.logText().find("M8189\r\n" + note), std::string::npos);
}

TEST(DistributionList, CopyThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  ReportRun fixture;
  quenlix::Run& run = fixture.run();
  MessageBuffer message;
  // A directory under the buffer's name makes the write fail even for a user who may write
  // everywhere.
  mkdir(fixture.importBuffer().c_str(), 0755);  // a directory in its place
  HeaderLineTable table = Table({"EMP: Hans@2:240/7", "LEN: 5"});
  MarkHandled(table, 0);
  PutText(message, "Hallo");

  std::string console = ConsoleOutputOf([&] { WriteDistributionMail(run.settings, run.log, message, table, "", 5); });

  const std::string lines = "Kann " + fixture.importBuffer() + " nicht schreiben\r\nFehlercode: 5\r\n";
  EXPECT_EQ(console, test::InCLocale(lines));
  EXPECT_NE(fixture.logText().find(lines), std::string::npos);
  // A failed copy leaves no scratch file behind, and EDATUM.CTD, which a successful copy creates,
  // must not appear.
  EXPECT_FALSE(ReportRun::Exists(fixture.prog("MAIL.TMP")));
  EXPECT_FALSE(ReportRun::Exists(fixture.host("AUTOEXEC/EDATUM.CTD")));

  // The scratch file itself in the way: reported with its own name.
  rmdir(fixture.importBuffer().c_str());
  mkdir(fixture.prog("MAIL.TMP").c_str(), 0755);
  console = ConsoleOutputOf([&] { WriteDistributionMail(run.settings, run.log, message, table, "", 5); });
  EXPECT_EQ(console, "Kann " + fixture.prog("MAIL.TMP") + " nicht schreiben\nFehlercode: 5\n");
  // The directory was removed above, so a missing import buffer shows that nothing was written
  // there.
  EXPECT_FALSE(ReportRun::Exists(fixture.importBuffer()));
}

}  // namespace
}  // namespace quenlix

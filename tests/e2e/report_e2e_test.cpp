// What the -zf direction leaves for the host besides the packet: the report
// mail about refused mails, the request file, and the host's copies of
// distribution mails, read back byte for byte.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/text_lines.h"
#include "support/usage_text.h"

namespace quenlix::test {
namespace {

const std::string kEarlierMail = "EMP: Hans@2:240/7\r\nABS: QUENLIX\r\nLEN: 5\r\n\r\nHallo";

class ReportE2e : public ::testing::Test {
 protected:
  RunResult RunZf(std::vector<std::string> options = {}, RunOptions runOptions = {}) {
    std::vector<std::string> args = {"-zf", "IN.ZER", "OUT.PKT", "2:240/5.3", "2:240/5"};
    args.insert(args.end(), options.begin(), options.end());
    return env.run(args, runOptions);
  }
  E2eEnv env;
};

TEST_F(ReportE2e, RefusedMailBecomesReportMail) {
  env.writeMainConfig({"LOG=NORMAL"});
  env.writeHostConfig({"TIMEZONE=W+1"});
  env.writeFile("xp/AUTOEXEC/QUENLIX.ZER", kEarlierMail);
  // The receiver's address has no zone; the sender has no address of its
  // own and gets FromAdr.
  env.writeFile("work/IN.ZER", Crlf({"EMP: Hans@240/7.1", "ABS: Sysop", "BET: Treffen", "EDA: 19971224170000W+1",
                                     "MID: 2:240/5.3 12345678", "LEN: 5", ""}) +
                                   "Hallo");
  RunOptions clock;
  clock.frozenTime = "1997-12-24 18:30:00";  // local time, TZ=UTC

  RunResult result = RunZf({}, clock);

  ASSERT_EQ(result.status, 0) << result.out;
  // Off a screen the run tells its outcome: the one mail read was refused,
  // nothing went into the packet.
  EXPECT_TRUE(result.out.ends_with("\n1 Mail(s) gelesen, 0 Nachricht(en) gepackt, 1 Mail(s) abgewiesen\n\n"))
      << result.out;
  const std::string list = Crlf({"*Fehlerhafte Mail wurde nicht gesendet:*", "Empf\x84nger: Hans @ 240/7.1",
                                 "Betreff  : Treffen", "MsgID    : 2:240/5.3 12345678", "Server   : 2:240/5", ""});
  // Sent at 18:30:00 in zone W+1: 17:30:00 universal time;
  // 24.12.1997 18:30:00 on the same clock is 882988200 seconds, 34a154a8.
  EXPECT_EQ(
      env.readFile("xp/AUTOEXEC/QUENLIX.ZER"),
      kEarlierMail +
          Crlf({"EMP: Sysop@2:240/5.3", "ABS: QUENLIX", "BET: Fehler bei Konvertierung", "EDA: 19971224173000W+1",
                "ROT: ", "MID: QUENLIX_internal 34a154a8", "MAILER: QUENLIX Version " + kVersion, "LEN: 142", ""}) +
          list);
  EXPECT_EQ(list.size(), 142u);
  EXPECT_FALSE(env.exists("prog/QUENLIX.ERR"));
  EXPECT_TRUE(env.exists("xp/AUTOEXEC/EDATUM.CTD"));
  // Nothing of the refused mail is in the packet: header and end marker.
  EXPECT_EQ(env.readFile("work/OUT.PKT").size(), 60u);
}

TEST_F(ReportE2e, ReportMailThatCannotBeWrittenKeepsTheListAndTheBuffer) {
  // The report was named on the console, but the run ended with 0, and the
  // host deleted the buffer whose refused mail nobody had been told about.
  // A full disk is a file size limit that the earlier mails in the import
  // buffer already reach; nothing else the run writes comes near it.
  const std::string fullBuffer = kEarlierMail + std::string(65536, 'x');
  struct Case {
    const char* what;
    std::function<void()> plant;
    unsigned long fileSizeLimit;
    int code;
  } cases[] = {
      {"AUTOEXEC missing", [] {}, 0, 3},
      {"a directory in the way", [&] { env.makeDir("xp/AUTOEXEC/QUENLIX.ZER"); }, 0, 5},
      {"a full disk", [&] { env.writeFile("xp/AUTOEXEC/QUENLIX.ZER", fullBuffer); }, 65536, 101},
  };
  env.writeMainConfig({"LOG=NORMAL"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env.remove("xp/AUTOEXEC");
    env.remove("prog/QUENLIX.ER1");
    c.plant();
    env.writeFile("work/IN.ZER", Crlf({"EMP: Hans@240/7.1", "ABS: Sysop", "BET: Treffen", "LEN: 0", ""}));
    RunOptions options;
    options.fileSizeLimit = c.fileSizeLimit;

    RunResult result = RunZf({}, options);

    EXPECT_EQ(result.status, c.code) << result.out;
    EXPECT_TRUE(Contains(result.out, InCLocale("Kann " + env.hostDir() + "AUTOEXEC/QUENLIX.ZER nicht schreiben\r\n" +
                                               "Fehlercode: " + std::to_string(c.code) + "\r\n")))
        << result.out;
    EXPECT_FALSE(env.exists("prog/QUENLIX.ERR"));
    EXPECT_TRUE(Contains(env.readFile("prog/QUENLIX.ER1"), "Betreff  : Treffen\r\n"));
    EXPECT_FALSE(env.exists("xp/AUTOEXEC/EDATUM.CTD"));
    if (c.fileSizeLimit != 0) {
      EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.ZER"), fullBuffer);
      EXPECT_EQ(env.list("xp/AUTOEXEC"), (std::vector<std::string>{"QUENLIX.BAK", "QUENLIX.ZER"}));
    }
  }
}

TEST_F(ReportE2e, FatalStopMakesNoReport) {
  env.writeMainConfig({"LOG=NORMAL"});
  env.writeFile("xp/AUTOEXEC/QUENLIX.ZER", kEarlierMail);
  // A refused mail, then a header line without a colon: a faulty buffer.
  env.writeFile("work/IN.ZER", Crlf({"EMP: Hans@240/7.1", "ABS: Sysop", "BET: Treffen", "LEN: 0", "",
                                     "EMP: Hans@2:240/7", "kein Doppelpunkt", "LEN: 0", ""}));

  RunResult result = RunZf();

  EXPECT_EQ(result.status, 10);
  EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.ZER"), kEarlierMail);
  EXPECT_FALSE(env.exists("xp/AUTOEXEC/EDATUM.CTD"));
  // The list stays on disk until the next run creates it anew.
  EXPECT_TRUE(Contains(env.readFile("prog/QUENLIX.ERR"), "Betreff  : Treffen\r\n"));
}

TEST_F(ReportE2e, RequestMailBecomesRequestLine) {
  env.writeMainConfig({"LOG=NORMAL"});
  env.writeFile("work/IN.ZER",
                Crlf({"EMP: FILE REQUEST@2:240/5", "ABS: Sysop", "BET: NODELIST/geheim/+24.12.97", "LEN: 0", "",
                      "EMP: File Request@2:240/5", "ABS: Sysop", "BET: FILES", "LEN: 0", ""}));

  RunResult result = RunZf({"-r", "-t"});

  ASSERT_EQ(result.status, 0) << result.out;
  // 2:240/5: net 240 is 00f0.
  EXPECT_EQ(env.readFile("work/00f00005.REQ"), Crlf({"NODELIST !geheim +34a05080", "FILES"}));
  std::string log = env.readFile("prog/QUENLIX.TMP");
  EXPECT_TRUE(Contains(log, Crlf({"Erstelle 00f00005.REQ", "Request: NODELIST/+24.12.97"}))) << log;
  EXPECT_FALSE(Contains(log, "geheim"));
  EXPECT_FALSE(Contains(result.out, "geheim"));
  EXPECT_EQ(env.readFile("work/OUT.PKT").size(), 60u);  // no packed message
}

TEST_F(ReportE2e, StaleRequestFileThatCannotBeDeletedStopsTheRun) {
  // Left read-only by an earlier run, its old requests went out again
  // beside the new packet, and the run ended with 0.
  env.writeMainConfig({"LOG=NORMAL"});
  env.writeFile("work/00f00005.REQ", "ALT.ZIP\r\n");
  ASSERT_EQ(chmod(env.path("work/00f00005.REQ").c_str(), 0444), 0);
  env.writeFile("work/IN.ZER", Crlf({"EMP: FILE REQUEST@2:240/5", "ABS: Sysop", "BET: NEU.ZIP", "LEN: 0", ""}));

  RunResult result = RunZf({"-r"});

  // Read-only is refused like on DOS, whoever runs the program: error 5.
  EXPECT_EQ(result.status, 5);
  const std::string lines = "Kann " + env.workDir() + "00f00005.REQ nicht erstellen\r\nFehlercode: 5\r\n";
  EXPECT_TRUE(Contains(result.out, InCLocale(lines))) << result.out;
  EXPECT_TRUE(env.readFile("work/QUENLIX.LOG").ends_with(lines));
  EXPECT_EQ(env.readFile("work/00f00005.REQ"), "ALT.ZIP\r\n");
  EXPECT_FALSE(env.exists("work/OUT.PKT"));
}

TEST_F(ReportE2e, ARefusedRequestMailIsReportedWithoutItsPassword) {
  // The run log always left the password of a request out, but the error
  // list carried the whole subject into the report mail in the host's
  // message base. A mail that is no request keeps its subject as written.
  env.writeMainConfig({"LOG=NORMAL"});
  env.makeDir("xp/AUTOEXEC");  // the host's import directory takes the report
  env.writeFile("work/IN.ZER",
                Crlf({"EMP: FILE REQUEST@240/5", "ABS: Sysop", "BET: NODELIST/geheim/+24.12.97", "LEN: 0", "",
                      "EMP: Hans@240/7", "ABS: Sysop", "BET: Bilder/Urlaub", "LEN: 0", ""}));

  RunResult result = RunZf({"-r", "-t"});

  ASSERT_EQ(result.status, 0) << result.out;
  const std::string list = Crlf({"*Fehlerhafte Mail wurde nicht gesendet:*", "Empf\x84nger: FILE REQUEST @ 240/5",
                                 "Betreff  : NODELIST/+24.12.97", "MsgID    : ", "Server   : 2:240/5", "",
                                 "*Fehlerhafte Mail wurde nicht gesendet:*", "Empf\x84nger: Hans @ 240/7",
                                 "Betreff  : Bilder/Urlaub", "MsgID    : ", "Server   : 2:240/5", ""});
  const std::string report = env.readFile("xp/AUTOEXEC/QUENLIX.ZER");
  EXPECT_TRUE(report.ends_with("LEN: " + std::to_string(list.size()) + "\r\n\r\n" + list)) << report;
  EXPECT_FALSE(Contains(report, "geheim"));
  // Refused, it asks for nothing: no request line, no request file.
  EXPECT_FALSE(env.exists("work/00f00005.REQ"));
  EXPECT_FALSE(Contains(env.readFile("prog/QUENLIX.TMP"), "Request: "));
  EXPECT_FALSE(Contains(env.readFile("prog/QUENLIX.TMP"), "geheim"));
  EXPECT_FALSE(Contains(result.out, "geheim"));
}

TEST_F(ReportE2e, DistributionListOfTwoMembersWithHostCopies) {
  env.writeMainConfig({"LOG=NORMAL", "CREATEZER=JA"});
  env.writeFile("xp/VERTEIL.DAT", Crlf({"[Freunde]", "Hans@2:240/7", "/FIDO/GERMAN.TALK", "", "[Andere]", "X@1:1/1"}));
  env.writeFile("xp/AUTOEXEC/QUENLIX.ZER", kEarlierMail);
  env.writeFile("work/IN.ZER", Crlf({"EMP: [freunde]", "ABS: Sysop", "BET: Treffen", "EDA: 19971224170000W+1",
                                     "MID: 2:240/5.3 12345678", "LEN: 12", "X-Foo: bar", ""}) +
                                   "Hallo\r\nWelt\r\n");

  RunResult result = RunZf();

  ASSERT_EQ(result.status, 0) << result.out;
  // Each copy carries the text as sent: CR alone ends its lines.
  const std::string head = Crlf(
      {"ABS: Sysop", "BET: Treffen", "EDA: 19971224170000W+1", "MID: 2:240/5.3 12345678", "LEN: 11", "X-Foo: bar"});
  EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.ZER"),
            kEarlierMail + "EMP: Hans@2:240/7\r\n" + head + "X-XP-ARC:\r\n\r\nHallo\rWelt\r" +
                "EMP: /FIDO/GERMAN.TALK\r\n" + head + "X-XP-FTO: Alle\r\n\r\nHallo\rWelt\r");
  EXPECT_TRUE(env.exists("xp/AUTOEXEC/EDATUM.CTD"));
  EXPECT_FALSE(env.exists("prog/MAIL.TMP"));
  std::string log = env.readFile("work/QUENLIX.LOG");
  EXPECT_TRUE(Contains(log, Crlf({"Bearbeite Verteiler [freunde]", "Hans@2:240/7", "/FIDO/GERMAN.TALK", ""}))) << log;
}

}  // namespace
}  // namespace quenlix::test

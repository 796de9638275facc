// Faults of packets and of the disk in direction -fz, as the host sees them:
// dates that name no moment, a directory search that fails, and packets that
// break behind their header. Expectations are worked out from the rules.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/fz_run.h"
#include "support/packet_builder.h"
#include "support/usage_text.h"

namespace quenlix::test {
namespace {

std::string HeaderValue(const std::string& zer, const std::string& name) {
  const std::size_t at = zer.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "(none)";
  const std::size_t start = at + 2 + name.size() + 2;
  return zer.substr(start, zer.find("\r\n", start) - start);
}

// A date that names no moment is dated as a message without a date (run on
// 24 Dec 2026 in W+1: year 00 of the century that fits, the start month,
// day 1, midnight, one hour back to universal time), keeps what it said in
// X-OrgDat and is marked. The last days and seconds that exist stay as they
// are.
TEST(FzDates, DateThatIsNoDateTakesTheDefaultOfAMissingOne) {
  const struct Case {
    const char* date;
    const char* eda;
    const char* orgDate;
    const char* err;
  } cases[] = {
      {"99 Xyz 99  99:99:99", "20001130230000W+1", "99 Xyz 99  99:99:99", "Datum ung\x81ltig"},
      {"31 Feb 97  10:00:00", "20001130230000W+1", "31 Feb 97  10:00:00", "Datum ung\x81ltig"},
      {"01 Mar 97  24:00:00", "20001130230000W+1", "01 Mar 97  24:00:00", "Datum ung\x81ltig"},
      {"01 Mar 97  10:60:00", "20001130230000W+1", "01 Mar 97  10:60:00", "Datum ung\x81ltig"},
      {"01 Mar 97  10:00:60", "20001130230000W+1", "01 Mar 97  10:00:60", "Datum ung\x81ltig"},
      {"", "20001130230000W+1", "(none)", "Datum fehlt"},
      {"29 Feb 96  23:59:59", "19960229225959W+1", "(none)", "(none)"},
      {"30 Apr 97  00:00:00", "19970429230000W+1", "(none)", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    E2eEnv env;
    PackedMessageValues mail;
    mail.dateTime = c.date;
    mail.text = Kludge("MSGID: 2:2480/5 00000001") + "Hallo\r";
    const std::string zer = ConvertMailsWithFz(env, {"LOG=OFF"}, {mail});
    EXPECT_EQ(HeaderValue(zer, "EDA"), c.eda);
    EXPECT_EQ(HeaderValue(zer, "X-OrgDat"), c.orgDate);
    EXPECT_EQ(HeaderValue(zer, "ERR"), c.err);
  }
}

// Three packets in work/in, one mail each with the subject A, B or C.
class FzSearchFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    env.writeMainConfig({"LOG=NORMAL"});
    env.writeHostConfig({"LOGDIR=" + env.hostDir()});
    for (const char* name : {"A", "B", "C"}) {
      PackedMessageValues mail;
      mail.subject = name;
      mail.text = "Hallo\r";
      env.writeFile(std::string("work/in/") + name + ".PKT", BuildPacket({}, {mail}));
    }
  }

  RunResult Fz(std::vector<std::pair<std::string, std::string>> faults) {
    RunOptions options;
    options.env = FaultInjection(std::move(faults));
    return env.run({"-fz", "in/*.PKT", "OUT.ZER"}, options);
  }

  std::string Subjects() {
    const std::string zer = env.readFile("work/OUT.ZER");
    std::string subjects;
    for (std::size_t at = zer.find("BET: "); at != std::string::npos; at = zer.find("BET: ", at + 1)) {
      subjects += zer[at + 5];
    }
    return subjects;
  }

  std::string InDir() { return env.path("work/in/"); }

  E2eEnv env;
};

// An entry whose stat fails may be a packet: it is named with its error,
// which ends the run, and the others are converted. A link that points
// nowhere is no packet and is still passed over. The search looks at a
// link with a stat (a plain file the directory names as one), so B.PKT is
// made a link to its packet.
TEST_F(FzSearchFaults, EntryThatCannotBeLookedAtIsAnError) {
  std::filesystem::rename(env.path("work/in/B.PKT"), env.path("work/B.SRC"));
  std::filesystem::create_symlink(env.path("work/B.SRC"), env.path("work/in/B.PKT"));
  std::filesystem::create_symlink(env.path("work/missing"), env.path("work/in/D.PKT"));
  RunResult result = Fz({{"QUENLIX_FAULT_STAT", "B.PKT"}});
  EXPECT_EQ(result.status, 100);
  const std::string lines = Crlf({"Fehler beim Lesen von " + InDir() + "B.PKT", "Fehlercode: 100"});
  EXPECT_NE(result.out.find(InCLocale(lines)), std::string::npos) << result.out;
  EXPECT_NE(env.readFile("xp/QUENLIX.LOG").find(lines), std::string::npos);
  EXPECT_EQ(Subjects(), "AC");
  EXPECT_EQ(result.out.find("D.PKT"), std::string::npos) << result.out;
}

// A directory that cannot be read, or not to its end, is no directory
// without packets: its error, never "nicht gefunden", and never 0.
TEST_F(FzSearchFaults, DirectoryThatCannotBeReadIsAnError) {
  const struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> faults;
    int status;
  } cases[] = {
      {"open refused", {{"QUENLIX_FAULT_OPENDIR", env.path("work/in/")}}, 5},
      {"first read fails", {{"QUENLIX_FAULT_READDIR", "0:" + env.path("work/in/")}}, 100},
      {"read fails part-way", {{"QUENLIX_FAULT_READDIR", "3:" + env.path("work/in/")}}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult result = Fz(c.faults);
    EXPECT_EQ(result.status, c.status);
    const std::string lines = Crlf({"Fehler beim Lesen von " + InDir(), "Fehlercode: " + std::to_string(c.status)});
    EXPECT_NE(result.out.find(InCLocale(lines)), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("nicht gefunden"), std::string::npos) << result.out;
    // Of five entries with "." and "..", at most three were handed out.
    EXPECT_LT(Subjects().size(), 3u);
  }
}

// The same for a directory without read permission, where the system
// refuses it (root reads it all the same: there the refusal is injected).
TEST_F(FzSearchFaults, DirectoryWithoutReadPermission) {
  std::vector<std::pair<std::string, std::string>> faults;
  if (geteuid() == 0) faults.emplace_back("QUENLIX_FAULT_OPENDIR", env.path("work/in"));
  ASSERT_EQ(chmod(env.path("work/in").c_str(), 0300), 0);
  RunResult result = Fz(faults);
  chmod(env.path("work/in").c_str(), 0755);
  EXPECT_EQ(result.status, 5);
  EXPECT_NE(result.out.find(InCLocale(Crlf({"Fehler beim Lesen von " + InDir(), "Fehlercode: 5"}))), std::string::npos)
      << result.out;
  EXPECT_EQ(env.readFile("work/OUT.ZER"), "");
}

// A message whose type word is not 2 breaks the packet there: nothing of it
// or behind it is converted, and the packet goes whole into BAD. When it
// cannot go, it stays and its error ends the run, as for a faulty header.
TEST(FzPacketBreaks, TypeWordOtherThanTwo) {
  PackedMessageValues mail;
  mail.text = "Hallo\r";
  std::string packet = BuildPacket({}, {mail, mail});
  PutWordAt(packet, 58, 3);
  for (bool badExists : {true, false}) {
    SCOPED_TRACE(badExists ? "moved" : "no BAD");
    E2eEnv env;
    env.writeMainConfig({"LOG=NORMAL"});
    env.writeHostConfig({"LOGDIR=" + env.hostDir()});
    if (badExists) env.makeDir("xp/BAD");
    env.writeFile("work/IN.PKT", packet);
    RunResult result = env.run({"-fz", "IN.PKT", "OUT.ZER"});
    EXPECT_EQ(env.readFile("work/OUT.ZER"), "");
    const std::string log = env.readFile("xp/QUENLIX.LOG");
    EXPECT_NE(log.find(Crlf({"Fido-Paket defekt in Nachricht 1 bei Byte 58: Typ 3"})), std::string::npos) << log;
    if (badExists) {
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(env.readFile("xp/BAD/IN.PKT"), packet);
      EXPECT_FALSE(env.exists("work/IN.PKT"));
    } else {
      EXPECT_EQ(result.status, 3);
      EXPECT_EQ(env.readFile("work/IN.PKT"), packet);
      EXPECT_NE(result.out.find(InCLocale("Kann " + env.path("work/IN.PKT") + " nicht nach " + env.hostDir() +
                                          "BAD verschieben\r\nFehlercode: 3\r\n")),
                std::string::npos)
          << result.out;
    }
  }
}

}  // namespace
}  // namespace quenlix::test

// The packet run through the program, as the host sees it: what happens to
// faulty packets, the run log's packet lines and counts, and the exit status.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"
#include "support/text_lines.h"
#include "support/usage_text.h"

namespace quenlix::test {
namespace {

const std::string kBanner = "QUENLIX " + kVersion + " - FidoNet <-> ZConnect Gateway\r\n\r\n";

class PacketRunE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    env.writeMainConfig({"LOG=NORMAL", "PATH=2:2480/ /FIDO/"});
    env.writeHostConfig({"LOGDIR=" + env.hostDir()});
  }

  RunResult Fz(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"-fz", "*.PKT", "OUT.ZER"};
    args.insert(args.end(), extra.begin(), extra.end());
    return env.run(args);
  }

  // The run log from the direction's first line on (the dated run header
  // before it is the run log's business).
  std::string LogFromDirection(std::string_view file = "xp/QUENLIX.LOG") {
    std::string log = env.readFile(file);
    std::size_t at = log.find("Fido -> ZConnect");
    return at == std::string::npos ? log : log.substr(at);
  }

  static std::string BadVersion() {
    PacketHeaderValues header;
    header.packetVersion = 1;
    PackedMessageValues mail;
    mail.text = "Hallo\r";
    return BuildPacket(header, {mail});
  }

  E2eEnv env;
};

TEST_F(PacketRunE2e, WrongVersionIsMovedIntoBad) {
  const std::string packet = BadVersion();
  env.writeFile("work/00AA0001.PKT", packet);
  env.makeDir("xp/BAD");
  RunResult result = Fz();
  EXPECT_EQ(result.status, 0);
  // Off a screen the packet's line holds what its cell would: name and ">BAD".
  EXPECT_EQ(result.out, InCLocale(std::string(kBanner) + "00AA0001.PKT \xAF >BAD\r\n" +
                                  "Insgesamt 0 Nachricht(en) konvertiert\r\n\r\n"));
  EXPECT_FALSE(env.exists("work/00AA0001.PKT"));
  EXPECT_EQ(env.readFile("xp/BAD/00AA0001.PKT"), packet);
  EXPECT_EQ(LogFromDirection(), Crlf({"Fido -> ZConnect", "", "Fido-Paket fehlerhaft",
                                      "00AA0001.PKT nach " + env.hostDir() + "BAD verschoben"}));
  EXPECT_TRUE(env.exists("work/OUT.ZER"));
  EXPECT_EQ(env.readFile("work/OUT.ZER"), "");
}

TEST_F(PacketRunE2e, BadPacketNeverOverwritesAnEarlierOne) {
  const std::string packet = BadVersion();
  env.writeFile("work/00AA0001.PKT", packet);
  // The host's directory in another spelling, and names taken in either case.
  env.writeFile("xp/bad/00AA0001.PKT", "first");
  env.writeFile("xp/bad/00aa0001.pk0", "second");
  RunResult result = Fz();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(env.readFile("xp/bad/00AA0001.PKT"), "first");
  EXPECT_EQ(env.readFile("xp/bad/00aa0001.pk0"), "second");
  EXPECT_EQ(env.readFile("xp/bad/00AA0001.PK1"), packet);
  EXPECT_FALSE(env.exists("work/00AA0001.PKT"));
  EXPECT_NE(LogFromDirection().find("00AA0001.PK1 nach " + env.hostDir() + "BAD verschoben\r\n"), std::string::npos);
}

// A faulty packet that cannot be moved into BAD stays where it is, byte for
// byte; the run log names it with the error that kept it, and the run ends
// with that error, so the host keeps the packet instead of deleting it as
// imported. Nothing is left behind in BAD.
TEST_F(PacketRunE2e, FaultyPacketThatCannotBeMovedIsKeptAndEndsTheRunWithItsError) {
  struct Case {
    const char* what;
    void (*prepare)(const E2eEnv& box);
    int status;
  } cases[] = {
      {"no BAD directory", [](const E2eEnv&) {}, 3},
      {"BAD is a file", [](const E2eEnv& box) { box.writeFile("xp/BAD", "not a directory"); }, 3},
      {"every free name taken",
       [](const E2eEnv& box) {
         box.writeFile("xp/BAD/X.PKT", "0");
         for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
           box.writeFile(std::string("xp/BAD/X.PK") + c, "0");
         }
       },
       5},
      {"the packet is read-only",
       [](const E2eEnv& box) {
         box.makeDir("xp/BAD");
         ASSERT_EQ(chmod(box.path("work/X.PKT").c_str(), 0444), 0);
       },
       5},
      // The copy is written under its temporary name first: when that name
      // cannot be written, nothing appears under the packet's own name.
      {"the temporary name is taken by a directory", [](const E2eEnv& box) { box.makeDir("xp/BAD/QUENLIX.TMP"); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    E2eEnv box;
    box.writeMainConfig({"LOG=NORMAL"});
    box.writeHostConfig({"LOGDIR=" + box.hostDir()});
    const std::string packet = BadVersion();
    box.writeFile("work/X.PKT", packet);
    c.prepare(box);
    // What BAD holds, when it is a directory at all.
    auto badEntries = [&box] {
      return std::filesystem::is_directory(box.path("xp/BAD")) ? box.list("xp/BAD") : std::vector<std::string>{};
    };
    const std::vector<std::string> badBefore = badEntries();
    RunResult result = box.run({"-fz", "*.PKT", "OUT.ZER"});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(box.readFile("work/X.PKT"), packet);
    EXPECT_EQ(badEntries(), badBefore);
    const std::string failure = "Kann " + box.path("work/X.PKT") + " nicht nach " + box.hostDir() + "BAD verschieben";
    const std::string code = "Fehlercode: " + std::to_string(c.status);
    EXPECT_NE(result.out.find(InCLocale(Crlf({">BAD", failure, code}))), std::string::npos) << result.out;
    std::string log = box.readFile("xp/QUENLIX.LOG");
    log = log.substr(log.find("Fido -> ZConnect"));
    EXPECT_EQ(log, Crlf({"Fido -> ZConnect", "", "Fido-Paket fehlerhaft", failure, code}));
  }
}

// A copy that a killed run left under the temporary name is removed by the
// next move, which leaves only the whole packet under its own name.
TEST_F(PacketRunE2e, StaleTemporaryCopyInBadIsCleanedByTheNextMove) {
  const std::string packet = BadVersion();
  env.writeFile("work/X.PKT", packet);
  env.writeFile("xp/BAD/QUENLIX.TMP", packet.substr(0, 20));
  RunResult result = Fz();
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(env.exists("work/X.PKT"));
  EXPECT_EQ(env.list("xp/BAD"), std::vector<std::string>{"X.PKT"});
  EXPECT_EQ(env.readFile("xp/BAD/X.PKT"), packet);
}

TEST_F(PacketRunE2e, BadPacketStaysInTestMode) {
  const std::string packet = BadVersion();
  env.writeFile("work/X.PKT", packet);
  env.makeDir("xp/BAD");
  RunResult result = Fz({"-t"});  // test mode logs into QUENLIX.TMP, at ALL
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, InCLocale(std::string(kBanner) + "       X.PKT \xAF >BAD\r\n" +
                                  "Insgesamt 0 Nachricht(en) konvertiert\r\n\r\n"));
  EXPECT_EQ(env.readFile("work/X.PKT"), packet);
  EXPECT_TRUE(env.list("xp/BAD").empty());
  EXPECT_EQ(LogFromDirection("prog/QUENLIX.TMP"),
            Crlf({"Fido -> ZConnect", "", "Fido-Paket fehlerhaft", "Insgesamt 0 Nachricht(en) konvertiert"}));
}

TEST_F(PacketRunE2e, PacketShorterThanItsHeaderIsFaulty) {
  const std::string packet = BuildPacketHeader({}).substr(0, 30);
  env.writeFile("work/SHORT.PKT", packet);
  env.writeFile("work/EMPTY.PKT", "");
  env.makeDir("xp/BAD");
  RunResult result = Fz();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, InCLocale(std::string(kBanner) + "   EMPTY.PKT \xAF >BAD\r\n   SHORT.PKT \xAF >BAD\r\n" +
                                  "Insgesamt 0 Nachricht(en) konvertiert\r\n\r\n"));
  EXPECT_EQ(env.readFile("xp/BAD/SHORT.PKT"), packet);
  EXPECT_TRUE(env.exists("xp/BAD/EMPTY.PKT"));
  EXPECT_EQ(env.list("work"), std::vector<std::string>{"OUT.ZER"});
}

TEST_F(PacketRunE2e, HeaderLinesAndCountsOfEachPacket) {
  PacketHeaderValues plus;  // 2:2480/5.1 -> 2:2480/5, type 2+
  PackedMessageValues mail;
  mail.text = "Hallo\r";
  env.writeFile("work/A.PKT", BuildPacket(plus, {mail, mail}));
  PacketHeaderValues stone;
  stone.kind = HeaderKind::StoneAge;
  stone.orig = {0, 2480, 5, 0};
  stone.dest = {0, 2480, 1, 0};
  stone.productCode = 0x0C;
  stone.revisionMajor = 2;
  stone.revisionMinor = 11;
  env.writeFile("work/B.PKT", BuildPacket(stone, {}));
  env.writeFile("work/NOTAPKT.TXT", "not matched");

  RunResult result = Fz();
  EXPECT_EQ(result.status, 0);
  // Screen writes stay off a pipe; each packet gets its line and the run
  // its total instead.
  EXPECT_EQ(result.out, InCLocale(std::string(kBanner) + "       A.PKT \xAF 2\r\n       B.PKT \xAF 0\r\n" +
                                  "Insgesamt 2 Nachricht(en) konvertiert\r\n\r\n"));
  EXPECT_EQ(LogFromDirection(),
            Crlf({"Fido -> ZConnect", "", "       A.PKT    Brettpfad=/FIDO/", "From 2:2480/5.1 to 2:2480/5",
                  "Date: 01.03.1997  Time: 13:05:09", "Type 2+  00e9 Version 4.0", "2 Nachricht(en) konvertiert", "",
                  "       B.PKT    Brettpfad=/FIDO/", "From 2:2480/5 to 2:2480/1", "Date: 01.03.1997  Time: 13:05:09",
                  "StoneAge 000c Version 2.11", "0 Nachricht(en) konvertiert", ""}));
  // Both packets stay where they are; only faulty ones go.
  EXPECT_TRUE(env.exists("work/A.PKT"));
  EXPECT_TRUE(env.exists("work/B.PKT"));
}

TEST_F(PacketRunE2e, BoardPathOfOptionHAndNoLogAtOff) {
  env.writeMainConfig({"LOG=OFF", "PATH=2:2480/ /FIDO/"});
  PackedMessageValues mail;
  mail.text = "Hallo\r";
  env.writeFile("work/A.PKT", BuildPacket({}, {mail}));
  RunResult result = Fz({"-h/HOST"});
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(env.exists("xp/QUENLIX.LOG"));

  env.writeMainConfig({"LOG=NORMAL", "PATH=2:2480/ /FIDO/"});
  result = Fz({"-h/HOST"});
  EXPECT_NE(LogFromDirection().find("       A.PKT    Brettpfad=/HOST/\r\n"), std::string::npos);
}

TEST_F(PacketRunE2e, FailedOutputEndsTheRunWithItsErrorCode) {
  std::vector<PackedMessageValues> mails(200);
  for (PackedMessageValues& mail : mails) mail.text = std::string(400, 'x') + "\r";
  env.writeFile("work/BIG.PKT", BuildPacket({}, mails));
  RunOptions options;
  options.fileSizeLimit = 20000;
  RunResult result = env.run({"-fz", "*.PKT", "OUT.ZER"}, options);
  EXPECT_EQ(result.status, 101);
  EXPECT_NE(result.out.find(InCLocale("Kann " + env.workDir() + "OUT.ZER nicht schreiben\r\nFehlercode: 101\r\n")),
            std::string::npos);
  EXPECT_TRUE(env.exists("work/BIG.PKT"));
}

TEST_F(PacketRunE2e, WriteFailingInsideAPacketStopsTheRunThere) {
  // The output grows far past any write buffer, so the failed write shows
  // while A.PKT is still being converted: its loop ends, and B.PKT is never
  // opened.
  std::vector<PackedMessageValues> mails(2000);
  for (PackedMessageValues& mail : mails) mail.text = std::string(400, 'x') + "\r";
  env.writeFile("work/A.PKT", BuildPacket({}, mails));
  env.writeFile("work/B.PKT", BuildPacket({}, {mails.front()}));
  RunOptions options;
  options.fileSizeLimit = 20000;
  RunResult result = env.run({"-fz", "*.PKT", "OUT.ZER"}, options);
  EXPECT_EQ(result.status, 101);
  EXPECT_NE(result.out.find(InCLocale("Kann " + env.workDir() + "OUT.ZER nicht schreiben\r\nFehlercode: 101\r\n")),
            std::string::npos);
  const std::string log = LogFromDirection();
  EXPECT_NE(log.find("       A.PKT    Brettpfad=/FIDO/"), std::string::npos);
  EXPECT_EQ(log.find("2000 Nachricht(en) konvertiert"), std::string::npos);
  EXPECT_EQ(log.find("B.PKT"), std::string::npos);
  EXPECT_TRUE(env.exists("work/A.PKT"));
  EXPECT_TRUE(env.exists("work/B.PKT"));
}

// A packet the program can open but not read: a link to the memory of the
// reading process, whose first page is never mapped. False where the
// system lets it be read after all.
bool LinkUnreadablePacket(const E2eEnv& env, const std::string& relative) {
  int fd = ::open("/proc/self/mem", O_RDONLY);
  if (fd < 0) return false;
  char byte = 0;
  bool unreadable = ::read(fd, &byte, 1) < 0;
  ::close(fd);
  if (!unreadable) return false;
  std::filesystem::create_symlink("/proc/self/mem", env.path(relative));
  return true;
}

TEST_F(PacketRunE2e, UnreadablePacketLetsTheRunGoOnButEndsWithItsErrorCode) {
  // With status 0 the host takes every packet for imported and deletes it,
  // and the mail of the one that could not be read would be lost.
  env.writeMainConfig({"LOG=ALL", "PATH=2:2480/ /FIDO/"});
  // Mails without a fault, so that LOG=ALL adds no fault block.
  PackedMessageValues first;
  first.text = Kludge("MSGID: 2:2480/5 00000001") + "Erste\r";
  PackedMessageValues last;
  last.text = Kludge("MSGID: 2:2480/5 00000002") + "Letzte\r";
  env.writeFile("work/A.PKT", BuildPacket({}, {first}));
  ASSERT_TRUE(LinkUnreadablePacket(env, "work/B.PKT")) << "/proc/self/mem can be read here";
  env.writeFile("work/C.PKT", BuildPacket({}, {last}));

  RunResult result = Fz();
  EXPECT_EQ(result.status, 100);  // the DOS code of a failed read
  const std::string lines = Crlf({"Fehler beim Lesen von " + env.workDir() + "B.PKT", "Fehlercode: 100"});
  // The normal end: the other packets, the total, the closing empty line.
  // The packet that could not be read has its line with what it gave.
  EXPECT_EQ(result.out, InCLocale(std::string(kBanner) + "       A.PKT \xAF 1\r\n" + lines + "       B.PKT \xAF 0\r\n" +
                                  "       C.PKT \xAF 1\r\nInsgesamt 2 Nachricht(en) konvertiert\r\n\r\n"));
  const std::string header =
      Crlf({"From 2:2480/5.1 to 2:2480/5", "Date: 01.03.1997  Time: 13:05:09", "Type 2+  00e9 Version 4.0"});
  EXPECT_EQ(LogFromDirection(), Crlf({"Fido -> ZConnect", "", "       A.PKT    Brettpfad=/FIDO/"}) + header +
                                    Crlf({"1 Nachricht(en) konvertiert", ""}) + lines +
                                    Crlf({"0 Nachricht(en) konvertiert", "", "       C.PKT    Brettpfad=/FIDO/"}) +
                                    header +
                                    Crlf({"1 Nachricht(en) konvertiert", "", "Insgesamt 2 Nachricht(en) konvertiert"}));
  const std::string zer = env.readFile("work/OUT.ZER");
  // Both mails, in packet order, each the last thing of its message.
  const std::string erste = "LEN: 34\r\n\r\n\x01MSGID: 2:2480/5 00000001\r\nErste\r\nEMP: ";
  const std::string letzte = "LEN: 35\r\n\r\n\x01MSGID: 2:2480/5 00000002\r\nLetzte\r\n";
  EXPECT_NE(zer.find(erste), std::string::npos) << zer;
  EXPECT_TRUE(zer.ends_with(letzte)) << zer;
  // Every packet stays for the host to keep.
  EXPECT_EQ(env.list("work"), (std::vector<std::string>{"A.PKT", "B.PKT", "C.PKT", "OUT.ZER"}));
}

}  // namespace
}  // namespace quenlix::test

// Direction -zf through the program, as the host calls it: the packet header
// built from the command line, the request file, the fatal stops with their
// exit statuses, and buffers that are broken in the ways a disk or a peer
// breaks them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"
#include "support/text_lines.h"
#include "support/usage_text.h"

namespace quenlix::test {
namespace {

using namespace std::string_literals;

// The header of a created packet: type 2+, revision 4.0, our product
// data; the addresses, the clock and the product code come from the run.
PacketHeaderValues CreatedHeaderValues() {
  PacketHeaderValues v;
  v.productData = "QLNX";
  return v;
}

const std::string kEndMarker("\0\0", 2);

class BufferRun : public ::testing::Test {
 protected:
  void SetUp() override {
    env.writeMainConfig({"LOG=ALL"});
    env.writeHostConfig({"TIMEZONE=W+1"});
  }

  // -zf IN.ZER OUT.PKT from to, extra options, in root/work; -t keeps the run
  // log in the program directory.
  RunResult Run(const std::string& from, const std::string& to, std::vector<std::string> options = {},
                RunOptions runOptions = {}) {
    std::vector<std::string> args = {"-zf", "IN.ZER", "OUT.PKT", from, to, "-t"};
    args.insert(args.end(), options.begin(), options.end());
    return env.run(args, runOptions);
  }
  std::string Log() const { return env.readFile("prog/QUENLIX.TMP"); }
  std::string Packet() const { return env.readFile("work/OUT.PKT"); }
  std::string OutPath() const { return env.workDir() + "OUT.PKT"; }

  E2eEnv env;
};

TEST_F(BufferRun, EmptyBufferGivesHeaderAndEndMarkerFromTheClockAndOptions) {
  env.writeFile("work/IN.ZER", "");
  // A request file of an earlier run goes, whatever the case of its name.
  env.writeFile("work/09B00005.req", "OLD.ZIP\r\n");
  RunOptions clock;
  clock.frozenTime = "1997-03-01 13:05:09";
  RunResult result = Run("2:2480/5.1", "2:2480/5", {"-p:geheimnis", "-pc:1f"}, clock);
  ASSERT_EQ(result.status, 0) << result.out;

  PacketHeaderValues v = CreatedHeaderValues();
  v.orig = {2, 2480, 5, 1};
  v.dest = {2, 2480, 5, 0};
  v.year = 1997, v.month = 3, v.day = 1, v.hour = 13, v.minute = 5, v.second = 9;
  v.productCode = 0x1F;
  v.password = "GEHEIMNI";  // upper-cased by the command line, 8 bytes kept
  EXPECT_EQ(Packet(), BuildPacketHeader(v) + kEndMarker);
  EXPECT_FALSE(env.exists("work/09B00005.req"));
  EXPECT_FALSE(env.exists("work/09b00005.REQ"));

  EXPECT_TRUE(Contains(Log(), OutPath() + "    Brettpfad=/\r\n"
                                          "From 2:2480/5.1 to 2:2480/5\r\n"
                                          "Date: 01.03.1997  Time: 13:05:09\r\n"
                                          "Type 2+  001f Version 4.0\r\n"
                                          "\r\n"))
      << Log();
  EXPECT_TRUE(Contains(Log(), "0 Nachrichten konvertiert\r\nEs wurden 0 Nachrichten erstellt\r\n")) << Log();
}

TEST_F(BufferRun, FakePointNetAddressesThePointAsANode) {
  env.writeFile("work/IN.ZER", "");
  RunOptions clock;
  clock.frozenTime = "2001-12-31 23:59:58";
  RunResult result = Run("2:2480/5.1", "2:2480/5", {"-2d:32000"}, clock);
  ASSERT_EQ(result.status, 0) << result.out;
  PacketHeaderValues v = CreatedHeaderValues();
  v.orig = {2, 32000, 1, 0};
  v.dest = {2, 2480, 5, 0};
  v.year = 2001, v.month = 12, v.day = 31, v.hour = 23, v.minute = 59, v.second = 58;
  EXPECT_EQ(Packet(), BuildPacketHeader(v) + kEndMarker);
  EXPECT_TRUE(Contains(Log(), "\r\nFrom 2:32000/1 to 2:2480/5\r\nDate: 31.12.2001  Time: 23:59:58\r\n")) << Log();
}

TEST_F(BufferRun, BoardPathFromTheFirstDefinitionThatBeginsTheReceiverUnlessGivenByH) {
  env.writeMainConfig({"LOG=ALL", "PATH=2:24/ /WRONG/", "PATH=2:2480/ /FIDO/", "PATH=2: /ZONE2/"});
  env.writeFile("work/IN.ZER", "");
  ASSERT_EQ(Run("2:2480/5.1", "2:2480/5").status, 0);
  EXPECT_TRUE(Contains(Log(), "OUT.PKT    Brettpfad=/FIDO/\r\n")) << Log();

  env.remove("prog/QUENLIX.TMP");
  ASSERT_EQ(Run("2:2480/5.1", "2:2480/5", {"-h/eigen/"}).status, 0);
  EXPECT_TRUE(Contains(Log(), "OUT.PKT    Brettpfad=/EIGEN/\r\n")) << Log();
}

TEST_F(BufferRun, UnclearAddressesStopWithStatusTenAndNoPacket) {
  struct Case {
    std::string from, to, option, line;
  };
  const Case cases[] = {
      {"2:2480/x", "2:2480/5", "", "2:2480/X: Absenderadresse unklar"},
      {"2:2480/5.1", "2:2480/5@fidonet", "", "2:2480/5@FIDONET: Empf\x84ngeradresse unklar"},
      {"2:2480/5.1", ":2480/5", "", ":2480/5: Empf\x84ngeradresse unklar"},
      {"2:2480/5.1", "2:2480/5", "-2d:3x", "3X: Pointnetz unklar"},
  };
  env.writeFile("work/IN.ZER", "EMP: a@2:2480/5\r\nLEN: 0\r\n\r\n");
  for (const Case& c : cases) {
    env.remove("prog/QUENLIX.TMP");
    std::vector<std::string> options;
    if (!c.option.empty()) options.push_back(c.option);
    RunResult result = Run(c.from, c.to, options);
    EXPECT_EQ(result.status, 10) << c.line;
    EXPECT_TRUE(Contains(result.out, InCLocale(c.line + "\r\n"))) << result.out;
    EXPECT_TRUE(Contains(Log(), c.line + "\r\n")) << Log();
    EXPECT_FALSE(env.exists("work/OUT.PKT")) << c.line;
  }
}

TEST_F(BufferRun, ABufferThatCannotBeOpenedLeavesNoPacketAndEndsWithItsErrorCode) {
  // With status 0 the host would take its outgoing mail for packed and sent.
  // (A buffer that is there but no plain file, a directory say, is refused
  // before the run begins: see HostileFiles.)
  const std::string in = env.workDir() + "IN.ZER";
  env.writeFile("work/OUT.PKT", "old packet");
  RunResult result = Run("2:2480/5.1", "2:2480/5");
  EXPECT_EQ(result.status, 2);
  const std::string lines = "Fehler beim Lesen von " + in + "\r\nFehlercode: 2\r\n";
  // The two lines end the run, as every stop with an exit status does: no
  // totals after them, and no closing empty line.
  EXPECT_TRUE(result.out.ends_with(InCLocale(in + " -> " + OutPath() + "\r\n\r\n" + lines))) << result.out;
  // In the log they follow the header lines of the packet and their
  // empty line.
  EXPECT_TRUE(Log().ends_with("Type 2+  00e9 Version 4.0\r\n\r\n" + lines)) << Log();
  EXPECT_FALSE(env.exists("work/OUT.PKT"));
  EXPECT_FALSE(env.exists("work/IN.ZER"));
}

TEST_F(BufferRun, APacketThatCannotBeCreatedStopsWithTheSystemErrorCode) {
  // Nothing can be created in /proc, not even by root; deleting an old file
  // of that name finds none, so the run gets as far as creating the packet.
  ASSERT_TRUE(env.exists("/proc/self")) << "no /proc";
  env.writeFile("work/IN.ZER", "EMP: a@2:240/5\r\nLEN: 0\r\n\r\n");
  RunResult result = env.run({"-zf", "IN.ZER", "/proc/QUENLIX.PKT", "2:240/5.3", "2:240/5", "-t"});
  ASSERT_GT(result.status, 0);
  std::string lines = "Kann /proc/QUENLIX.PKT nicht schreiben\r\nFehlercode: " + std::to_string(result.status) + "\r\n";
  EXPECT_TRUE(Contains(result.out, InCLocale(lines))) << result.out;
  EXPECT_TRUE(Contains(Log(), lines)) << Log();
  EXPECT_FALSE(Contains(Log(), "Nachrichten konvertiert")) << Log();
}

TEST_F(BufferRun, APacketThatCannotBeWrittenIsNeverASuccess) {
  // No log and no error list in the way of the file-size limit: only the
  // packet outgrows it.
  env.writeMainConfig({"LOG=OFF"});
  env.writeFile("work/IN.ZER", "");
  RunOptions limit;
  limit.fileSizeLimit = 59;  // one byte short of header and end marker
  RunResult result = env.run({"-zf", "IN.ZER", "OUT.PKT", "2:2480/5.1", "2:2480/5"}, limit);
  EXPECT_EQ(result.status, 101) << result.out;
  EXPECT_TRUE(Contains(result.out, InCLocale("Kann " + OutPath() + " nicht schreiben\r\nFehlercode: 101\r\n")))
      << result.out;
  // A cut packet would be taken for a whole one by the mailer.
  EXPECT_FALSE(env.exists("work/OUT.PKT"));
}

TEST_F(BufferRun, AHeaderOfMoreLinesThanAnyMailIsAFaultyBuffer) {
  std::string header;
  for (int i = 0; i < 9000; ++i) header += "X-Junk: y\r\n";
  env.writeFile("work/IN.ZER", header + "\r\n");
  RunResult result = Run("2:2480/5.1", "2:2480/5");
  EXPECT_EQ(result.status, 10);
  EXPECT_TRUE(Contains(result.out, InCLocale("\r\n\r\nFehlerhafter ZConnect-Puffer\r\n"))) << result.out;
  EXPECT_TRUE(Contains(Log(), "Fehlerhafter ZConnect-Puffer\r\n")) << Log();
  // The packet keeps what was written before, without an end marker.
  EXPECT_EQ(Packet().size(), 58u);
}

TEST_F(BufferRun, CountsEveryCompleteHeaderAndStepsOverEmptyLines) {
  // Two messages with empty lines between them and behind the last.
  std::string buffer = "EMP: /FIDO/TEST\r\nABS: A@2:2480/5.1\r\nLEN: 3\r\n\r\nabc";
  buffer += "\r\n\r\nEMP: /FIDO/TEST\r\nABS: A@2:2480/5.1\r\nLEN: 2\r\n\r\nde\r\n\r\n";
  env.writeFile("work/IN.ZER", buffer);
  RunResult result = Run("2:2480/5.1", "2:2480/5");
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_TRUE(Contains(Log(), "\r\n2 Nachrichten konvertiert\r\n")) << Log();
  EXPECT_EQ(Packet().substr(Packet().size() - 2), kEndMarker);
}

// ---- whole packed messages, worked out by hand from the conversion rules ----

std::string Z(std::string_view text) { return std::string(text) + std::string(1, '\0'); }

// Sent from point 2:240/5.3 to its boss 2:240/5, the run started at
// 18:30:00 on 24 December 1997 (zone W+1, so 17:30 UTC).
const char* const kFrom = "2:240/5.3";
const char* const kTo = "2:240/5";
const char* const kStart = "1997-12-24 18:30:00";
const std::string kHeader =
    "ABS: Klaus@2:240/5.3\r\nBET: Test\r\nEDA: 19971224173000W+1\r\n"
    "MID: 2:240/5.3 12345678\r\n";
const std::string kBody = "Hallo\r\nWelt\r\n";  // LF bytes go, CR ends a Fido line

std::string PointToBoss() {
  PacketHeaderValues v = CreatedHeaderValues();
  v.orig = {2, 240, 5, 3};
  v.dest = {2, 240, 5, 0};
  v.year = 1997, v.month = 12, v.day = 24, v.hour = 18, v.minute = 30, v.second = 0;
  return BuildPacketHeader(v);
}

// A packed message of the point's run: 2:240/5 on both sides (the points
// go into the control lines), dated by the run's clock, from Klaus about
// "Test".
PackedMessageValues RunMessage(std::uint16_t attribute, std::string toUserName, std::string text) {
  return PointRunMessage(attribute, std::move(toUserName), "Klaus", "Test", std::move(text));
}

// The netmail to Sysop at 2:240/5.1: private, points in TOPT and FMPT, no
// INTL inside one zone, the zone of the EDA (W+1) in TZUTC, the text and our
// Via line in UTC.
std::string PersonalMessage(std::string_view pidLine) {
  return BuildPackedMessage(RunMessage(0x0001, "Sysop",
                                       "\x01TOPT 1\r\x01"
                                       "FMPT 3\r\x01MSGID: 2:240/5.3 12345678\r" +
                                           std::string(pidLine) + "\x01TZUTC: 0100\rHallo\rWelt\r" +
                                           "\x01Via 2:240/5.3 @19971224.173000.UTC QUENLIX " + kVersion + "\r"));
}

TEST_F(BufferRun, TheLogCountsOnlyTheMailsThatWentOut) {
  env.makeDir("xp/AUTOEXEC");  // the report of the refused mails goes there
  const std::string from = "ABS: A@2:240/5.3\r\nLEN: 0\r\n\r\n";
  struct Case {
    std::string buffer;
    int converted, created;
  };
  const Case cases[] = {
      {"EMP: Otto@240/5\r\n" + from, 0, 0},                        // refused: no zone
      {"EMP: [Liste]\r\n" + from, 0, 0},                           // a list nobody expanded
      {"EMP: Otto@240/5\r\nEMP: Sysop@2:240/5\r\n" + from, 1, 1},  // one receiver refused
      {"EMP: Otto@240/5\r\n" + from + "EMP: /FIDO/TEST\r\n" + from, 1, 1},
      {"EMP: FILE REQUEST@2:240/5\r\nABS: A@2:240/5.3\r\nBET: LISTE.ZIP\r\nLEN: 0\r\n\r\n", 1, 0},
      {"EMP: Sysop@2:240/5\r\nEMP: Otto@2:240/6\r\n" + from + "EMP: /FIDO/TEST\r\n" + from, 2, 3},
  };
  for (const Case& c : cases) {
    env.writeFile("work/IN.ZER", c.buffer);
    env.remove("prog/QUENLIX.TMP");
    RunResult result = Run(kFrom, kTo, {"-r"});
    ASSERT_EQ(result.status, 0) << result.out;
    const std::string counts = "\r\n" + std::to_string(c.converted) + " Nachrichten konvertiert\r\nEs wurden " +
                               std::to_string(c.created) + " Nachrichten erstellt\r\n";
    EXPECT_TRUE(Contains(Log(), counts)) << c.buffer << "\n" << Log();
  }
}

TEST_F(BufferRun, PersonalMailBecomesAPackedMessageByteForByte) {
  env.writeFile("work/IN.ZER", "EMP: Sysop@2:240/5.1\r\n" + kHeader + "LEN: 13\r\n\r\n" + kBody);
  RunOptions clock;
  clock.frozenTime = kStart;
  RunResult result = Run(kFrom, kTo, {}, clock);
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(Packet(), PointToBoss() + PersonalMessage("") + kEndMarker);
  EXPECT_TRUE(Contains(Log(), "\r\n1 Nachrichten konvertiert\r\nEs wurden 1 Nachrichten erstellt\r\n")) << Log();
}

TEST_F(BufferRun, OneMessageToANetmailReceiverAndABoardGivesTwoPackedMessages) {
  env.writeMainConfig({"LOG=ALL", "PATH=2:240/ /FIDO/"});
  env.writeFile("work/IN.ZER", "EMP: Sysop@2:240/5.1\r\nEMP: /FIDO/GERMAN.TALK\r\n" + kHeader +
                                   "MAILER: CrossPoint v3.11 R\r\nLEN: 13\r\n\r\n" + kBody);
  RunOptions clock;
  clock.frozenTime = kStart;
  RunResult result = Run(kFrom, kTo, {}, clock);
  ASSERT_EQ(result.status, 0) << result.out;
  // The echomail copy: to "Alle", the area without its board path, the same
  // MSGID (board mail keeps it), tearline, origin, SEEN-BY and PATH with the
  // packet's sender.
  std::string board = BuildPackedMessage(
      RunMessage(0, "Alle",
                 "AREA:GERMAN.TALK\r\x01MSGID: 2:240/5.3 12345678\r\x01PID: XP+3.11\r\x01TZUTC: 0100\r" +
                     std::string("Hallo\rWelt\r") + "---\r * Origin: QUENLIX Version " + kVersion +
                     " (2:240/5.3)\rSEEN-BY: 240/5\r\x01PATH: 240/5\r"));
  EXPECT_EQ(Packet(), PointToBoss() + PersonalMessage("\x01PID: XP+3.11\r") + board + kEndMarker);
  EXPECT_TRUE(Contains(Log(), "\r\n1 Nachrichten konvertiert\r\nEs wurden 2 Nachrichten erstellt\r\n")) << Log();
}

TEST_F(BufferRun, ZonesOfTheMailOrOfThePacketOrForceIntlDecideTheIntlLine) {
  struct Case {
    bool forceIntl;
    std::string to;        // the packet's receiver
    std::string receiver;  // EMP
    std::string intl;      // the INTL line, empty for none
  };
  const Case cases[] = {
      {false, "2:240/5", "Sysop@2:240/5", ""},
      {true, "2:240/5", "Sysop@2:240/5", "\x01INTL 2:240/5 2:240/5\r"},
      {false, "1:240/5", "Sysop@2:240/5", "\x01INTL 2:240/5 2:240/5\r"},
      // Netmail into zone 1 through the boss in zone 2: the receiver's zone
      // must reach the next system, or it routes the mail to 2:234/56.
      {false, "2:240/5", "Bob Smith@1:234/56", "\x01INTL 1:234/56 2:240/5\r"},
  };
  for (const Case& c : cases) {
    env.writeFile("work/IN.ZER", "EMP: " + c.receiver + "\r\nABS: Klaus@2:240/5.3\r\nLEN: 0\r\n\r\n");
    env.writeMainConfig({"LOG=ALL", c.forceIntl ? "FORCEINTL=JA" : "FORCEINTL=NEIN"});
    RunResult result = Run(kFrom, c.to);
    ASSERT_EQ(result.status, 0) << result.out;
    // The INTL line is the first control line, right behind the names and
    // the empty subject.
    const std::string packet = Packet();
    const std::string names = Z("Klaus") + Z("");
    const std::size_t lines = packet.find(names) + names.size();
    ASSERT_LT(lines, packet.size());
    EXPECT_EQ(packet.substr(lines, c.intl.size() + 8), c.intl +
                                                           "\x01"
                                                           "FMPT 3\r")
        << c.forceIntl << " " << c.to << " " << c.receiver;
  }
}

TEST_F(BufferRun, AHeaderLineWithoutColonStopsTheRunAndKeepsWhatWasWritten) {
  env.writeFile("work/IN.ZER", "EMP: Sysop@2:240/5.1\r\n" + kHeader + "LEN: 13\r\n\r\n" + kBody +
                                   "EMP: Sysop@2:240/5.1\r\nthis line has none\r\nLEN: 0\r\n\r\n" +
                                   "EMP: Sysop@2:240/5.1\r\nLEN: 0\r\n\r\n");
  RunOptions clock;
  clock.frozenTime = kStart;
  RunResult result = Run(kFrom, kTo, {}, clock);
  EXPECT_EQ(result.status, 10);
  EXPECT_TRUE(Contains(result.out, InCLocale("\r\n\r\nFehlerhafter ZConnect-Puffer\r\n"))) << result.out;
  EXPECT_TRUE(Contains(Log(), "Fehlerhafter ZConnect-Puffer\r\n")) << Log();
  // The first message stays, no end marker follows it.
  EXPECT_EQ(Packet(), PointToBoss() + PersonalMessage(""));
}

// A copy of text with each CR LF replaced by lineEnd.
std::string WithLineEnds(std::string text, const std::string& lineEnd) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + lineEnd.size())) {
    text.replace(at, 2, lineEnd);
  }
  return text;
}

// The faulty-buffer stop as the host sees it: status 10, the line after an
// empty one on the console, and the line in the run log.
void ExpectFaultyBuffer(const RunResult& result, const std::string& log) {
  EXPECT_EQ(result.status, 10) << result.out;
  EXPECT_TRUE(Contains(result.out, InCLocale("\r\n\r\nFehlerhafter ZConnect-Puffer\r\n"))) << result.out;
  EXPECT_TRUE(Contains(log, "Fehlerhafter ZConnect-Puffer\r\n")) << log;
}

TEST_F(BufferRun, ALenPastTheEndOfTheBufferIsAFaultyBuffer) {
  // A LEN beyond the end once took every byte behind its header, the next
  // mails included, into its text, sent them to its receiver and ended with
  // status 0. A LEN that ends with the buffer is a good one, behind a CR LF
  // or (as the text copy takes it) a bare CR that ends the header.
  const std::string first = "EMP: Sysop@2:240/5.1\r\n" + kHeader + "LEN: 13\r\n\r\n" + kBody;
  auto second = [](const std::string& len, const std::string& lineEnd) {
    return WithLineEnds("EMP: Sysop@2:240/5.1\r\n" + kHeader + "LEN: " + len + "\r\n\r\n", lineEnd) + kBody;
  };
  const std::string next = "EMP: Otto@2:240/5.7\r\nABS: Eva@2:240/5.3\r\nLEN: 7\r\n\r\ngeheim!";
  struct Case {
    const char* what;
    std::string buffer;
    bool faulty;
  } cases[] = {
      {"swallows the next mail", first + second("500", "\r\n") + next, true},
      {"one byte past the end", first + second("14", "\r\n"), true},
      {"ends with the buffer", first + second("13", "\r\n"), false},
      {"ends with the buffer behind bare CRs", first + second("13", "\r"), false},
  };
  RunOptions clock;
  clock.frozenTime = kStart;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env.remove("prog/QUENLIX.TMP");
    env.writeFile("work/IN.ZER", c.buffer);
    RunResult result = Run(kFrom, kTo, {}, clock);
    const std::string firstMessage = PointToBoss() + PersonalMessage("");
    if (c.faulty) {
      ExpectFaultyBuffer(result, Log());
      EXPECT_EQ(Packet(), firstMessage);
    } else {
      EXPECT_EQ(result.status, 0) << result.out;
      EXPECT_EQ(Packet(), firstMessage + PersonalMessage("") + kEndMarker);
    }
  }
}

TEST_F(BufferRun, ABufferThatEndsInsideAHeaderOrHoldsNoMailIsAFaultyBuffer) {
  // Each of these once ended with status 0 and a packet without the mail:
  // the host deleted its outgoing mail as sent.
  const std::string mail = "EMP: Sysop@2:240/5.1\r\n" + kHeader + "LEN: 13\r\n\r\n" + kBody;
  struct Case {
    const char* what;
    std::string buffer;
    bool mailBefore;  // the packet keeps the first mail
  } cases[] = {
      {"LF alone as line end", WithLineEnds(mail, "\n"), false},
      {"the only header cut off", mail.substr(0, 30), false},
      {"zero bytes", std::string(512, '\0'), false},
      {"line ends alone", "\r\n\r\n", false},
      {"the last header cut off", mail + "EMP: Otto@2:240/5.7\r\nLEN: 3\r\n", true},
      {"a mail and the start of a line", mail + "EMP: Ot", true},
  };
  RunOptions clock;
  clock.frozenTime = kStart;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env.remove("prog/QUENLIX.TMP");
    env.writeFile("work/IN.ZER", c.buffer);
    RunResult result = Run(kFrom, kTo, {}, clock);
    ExpectFaultyBuffer(result, Log());
    EXPECT_EQ(Packet(), PointToBoss() + (c.mailBefore ? PersonalMessage("") : ""));
  }
  // Line ends behind the last mail are no header: the buffer is good.
  env.writeFile("work/IN.ZER", mail + "\r\n\r\n\n");
  RunResult result = Run(kFrom, kTo, {}, clock);
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(Packet(), PointToBoss() + PersonalMessage("") + kEndMarker);
}

TEST_F(BufferRun, BrokenMessagesDoNotCostTheWellFormedOnes) {
  std::string big(5 * 1024 * 1024, 'b');
  for (std::size_t i = 0; i < big.size(); i += 1000) big[i] = '\r';
  std::string buffer;
  buffer += "EMP: one@2:240/5\r\nABS: K@2:240/5.3\r\nLEN: 4\r\n\r\nONE!";
  buffer += "EMP: neg@2:240/5\r\nLEN: -5\r\n\r\n";          // negative length: no text
  buffer += "EMP: word@2:240/5\r\nLEN: zwölf\r\n\r\n";      // no number: no text
  buffer += "EMP: nolen@2:240/5\r\nBET: ohne LEN\r\n\r\n";  // no LEN: an empty body
  buffer += "ABS: K@2:240/5.3\r\nLEN: 3\r\n\r\nTWO";        // no receiver at all
  buffer += "X-Bin: \x01\x02\x00\x7F\xFF\x1A\r\nEMP: bin@2:240/5\r\nLEN: 5\r\n\r\n"s;
  buffer += "\x00\x01\xFE\x1A!"s;  // binary bytes in header and body
  buffer += "EMP: long@2:240/5\r\nBET: " + std::string(10000, 'L') + "\r\nLEN: 5\r\n\r\nLONG!";
  buffer += "EMP: big@2:240/5\r\nLEN: " + std::to_string(big.size()) + "\r\n\r\n" + big;
  buffer += "EMP: three@2:240/5\r\nABS: K@2:240/5.3\r\nLEN: 6\r\n\r\nTHREE!";
  env.writeFile("work/IN.ZER", buffer);
  RunResult result = Run(kFrom, kTo);
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_TRUE(Contains(Log(), "\r\n9 Nachrichten konvertiert\r\n")) << Log();
  std::string packet = Packet();
  for (std::string_view name : {"one", "neg", "word", "nolen", "bin", "long", "big", "three"}) {
    EXPECT_NE(packet.find(Z(std::string(name))), std::string::npos) << name;
  }
  for (std::string_view text : {"ONE!", "TWO", "LONG!", "THREE!"}) {
    EXPECT_NE(packet.find(text), std::string::npos) << text;
  }
  // The big text arrives whole, byte for byte, in spite of its chunks.
  std::size_t start = packet.find("\r" + std::string(999, 'b'));
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(packet.compare(start, big.size(), big), 0);
  EXPECT_EQ(packet.substr(packet.size() - 2), kEndMarker);
}

std::size_t Occurrences(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

TEST_F(BufferRun, EveryReceiverGetsTheWholeTextWhereverTheBlockBoundaryFalls) {
  // The second receiver's copy reads the text again; the empty line that
  // ends the header is put around the end of the second 64,512-byte block.
  const std::string target = "EMP: erster@2:240/5\r\nEMP: zweiter@2:240/5\r\nLEN: 18\r\n\r\n";
  const std::string body = "Zeile eins\r\nZwei\r\n";
  for (int shift : {-3, -2, -1, 0, 1, 2}) {
    std::size_t closingCr = static_cast<std::size_t>(2 * 64512 - 1 + shift);
    // filler header + filler body + target header: the target's last CR at closingCr
    std::size_t fillerBody = 0;
    std::string fillerHeader;
    for (int round = 0; round < 3; ++round) {
      fillerHeader = "EMP: /FIDO/TEST\r\nLEN: " + std::to_string(fillerBody) + "\r\n\r\n";
      fillerBody = closingCr + 2 - target.size() - fillerHeader.size();
    }
    std::string buffer = fillerHeader + std::string(fillerBody, 'f') + target + body;
    ASSERT_EQ(buffer[closingCr], '\r');
    ASSERT_EQ(buffer[closingCr + 1], '\n');
    ASSERT_EQ(buffer.substr(closingCr - 1, 2), "\n\r");
    env.writeFile("work/IN.ZER", buffer);
    env.remove("prog/QUENLIX.TMP");
    RunResult result = Run(kFrom, kTo);
    ASSERT_EQ(result.status, 0) << result.out;
    std::string packet = Packet();
    EXPECT_EQ(Occurrences(packet, "Zeile eins\rZwei\r"), 2u) << "shift " << shift;
    EXPECT_NE(packet.find(Z("zweiter")), std::string::npos) << "shift " << shift;
    EXPECT_TRUE(Contains(Log(), "\r\n2 Nachrichten konvertiert\r\nEs wurden 3 Nachrichten erstellt\r\n"))
        << "shift " << shift << Log();
  }
}

}  // namespace
}  // namespace quenlix::test

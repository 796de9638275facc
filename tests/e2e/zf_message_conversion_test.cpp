// ZConnect mails through the program into packed messages, compared byte
// for byte with messages written by hand from the conversion rules: the
// fixed part, names, control lines, the text and the end lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"
#include "support/text_lines.h"
#include "support/zconnect_mail.h"

namespace quenlix::test {
namespace {

constexpr std::size_t kPacketHeaderSize = 58;
const std::string kEndMarker("\0\0", 2);
const std::string kZero("\0", 1);

std::size_t CountOf(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++n;
  }
  return n;
}

class MessageConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    env.writeMainConfig({"LOG=ALL"});
    env.writeHostConfig({"TIMEZONE=W+1"});
  }
  // -zf IN.ZER OUT.PKT 2:2480/5.1 2:2480/5 -t at 18:30:00 on 24 Dec 1997 (UTC).
  // The clock stands still there: the Via lines carry the seconds, and a
  // clock that runs on could tick over between the start and the first read.
  RunResult Run(const std::string& buffer, std::vector<std::string> options = {}) {
    env.writeFile("work/IN.ZER", buffer);
    std::vector<std::string> args = {"-zf", "IN.ZER", "OUT.PKT", "2:2480/5.1", "2:2480/5", "-t"};
    args.insert(args.end(), options.begin(), options.end());
    RunOptions clock;
    clock.frozenTime = "1997-12-24 18:30:00";
    RunResult result = env.run(args, clock);
    EXPECT_EQ(result.status, 0) << result.out;
    return result;
  }
  // The packed messages and the end marker behind the 58 header bytes.
  std::string Messages() const {
    std::string packet = env.readFile("work/OUT.PKT");
    return packet.size() < kPacketHeaderSize ? std::string() : packet.substr(kPacketHeaderSize);
  }
  std::string Log() const { return env.readFile("prog/QUENLIX.TMP"); }

  E2eEnv env;
};

const std::string kVia = "\x01Via 2:2480/5.1 @19971224.173000.UTC QUENLIX " + kVersion + "\r";
// The zone of the EDA values below (W+1) as the TZUTC line gives it.
const std::string kTzutc = "\x01TZUTC: 0100\r";
const std::string kBoardEnd =
    "---\r * Origin: QUENLIX Version " + kVersion + " (2:2480/5.1)\rSEEN-BY: 2480/5\r\x01PATH: 2480/5\r";

PackedMessageValues NetmailToSysop() {
  PackedMessageValues p;
  p.origNode = 5, p.destNode = 5, p.origNet = 2480, p.destNet = 2480;
  p.attribute = 0x0001;  // PVT
  p.dateTime = "24 Dec 97  18:30:00";
  p.toUserName = "Sysop", p.fromUserName = "Hans Muster", p.subject = "Hallo";
  return p;
}

// The two packed messages of a netmail from the point to Sysop@2:2480/5 and
// Otto@2:2480/7 with MID 2:2480/5.1 00000001: the second copy's MSGID
// serial is the first one's stepped once.
std::string SysopAndOtto(const std::string& text) {
  PackedMessageValues first = NetmailToSysop();
  first.text =
      "\x01"
      "FMPT 1\r\x01MSGID: 2:2480/5.1 00000001\r" +
      kTzutc + text + kVia;
  PackedMessageValues second = NetmailToSysop();
  second.destNode = 7, second.toUserName = "Otto";
  second.text =
      "\x01"
      "FMPT 1\r\x01MSGID: 2:2480/5.1 c0000001\r" +
      kTzutc + text + kVia;
  return BuildPackedMessage(first) + BuildPackedMessage(second);
}

TEST_F(MessageConversion, NetmailFromAPoint) {
  Run(Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Muster@2:2480/5.1", "BET: Hallo", "EDA: 19971224173000W+1",
            "MID: 2:2480/5.1 0000abcd", "MAILER: CrossPoint v3.11 R", "LEN: 21", ""}) +
      "Erste Zeile\r\nZweite\r\n");
  PackedMessageValues p = NetmailToSysop();
  p.text =
      "\x01"
      "FMPT 1\r\x01MSGID: 2:2480/5.1 0000abcd\r\x01PID: XP+3.11\r" +
      kTzutc + "Erste Zeile\rZweite\r" + kVia;
  EXPECT_EQ(Messages(), BuildPackedMessage(p) + kEndMarker);
  EXPECT_NE(Log().find("1 Nachrichten konvertiert\r\nEs wurden 1 Nachrichten erstellt\r\n"), std::string::npos)
      << Log();
}

TEST_F(MessageConversion, NamesAndSubjectsAreCutToTheirFieldsAndALongSubjectStaysInTheText) {
  // 35 bytes for each name and 71 for the subject, each then a zero byte.
  // Code page 437 letters are one byte each; a UTF-8 mail is cut between
  // characters.
  const std::string name35 = "Hans-J\x81rgen Mustermann-Schulze v. X";  // 0x81: "ü"
  const std::string subject71 = "Re: " + std::string(62, '\x84') + " Ende";
  ASSERT_EQ(name35.size(), 35u);
  ASSERT_EQ(subject71.size(), 71u);
  struct Case {
    std::string to, from, subject, charsetLine;
    std::string toField, fromField, subjectField;
    std::string textStart;  // behind the TZUTC line
  };
  const std::string utf8Subject = std::string(70, 'x') + "\xC3\xA4h";  // "ä" at bytes 71 and 72
  const Case cases[] = {
      {name35, name35, subject71, "", name35, name35, subject71, ""},
      {name35 + "e", name35 + "f", subject71 + "!", "", name35, name35, subject71, "Subject: " + subject71 + "!\r\r"},
      {"Sysop", "Hans", utf8Subject, "X-Charset: UTF-8 4", "Sysop", "Hans", std::string(70, 'x'),
       "Subject: " + utf8Subject + "\r\r"},
  };
  for (const Case& c : cases) {
    std::string emp = "EMP: " + c.to + "@2:2480/5";
    std::string abs = "ABS: " + c.from + "@2:2480/5.1";
    std::string bet = "BET: " + c.subject;
    std::string buffer = emp + "\r\n" + abs + "\r\n" + bet + "\r\n";
    if (!c.charsetLine.empty()) buffer += c.charsetLine + "\r\n";
    buffer += Crlf({"EDA: 19971224173000W+1", "MID: 2:2480/5.1 0000abcd", "LEN: 7", ""}) + "Hallo\r\n";
    Run(buffer);
    PackedMessageValues p = NetmailToSysop();
    p.toUserName = c.toField, p.fromUserName = c.fromField, p.subject = c.subjectField;
    p.text =
        "\x01"
        "FMPT 1\r\x01MSGID: 2:2480/5.1 0000abcd\r" +
        std::string(c.charsetLine.empty() ? "" : "\001CHRS: UTF-8 4\r") + kTzutc + c.textStart + "Hallo\r" + kVia;
    EXPECT_EQ(Messages(), BuildPackedMessage(p) + kEndMarker) << c.to;
  }
}

TEST_F(MessageConversion, EchomailWithJoinedLinesAndTheTrailer) {
  env.writeMainConfig({"LOG=ALL", "PATH=2:2480/ /FIDO/"});
  Run(Crlf({"EMP: /FIDO/GERMAN.PROG", "ABS: Hans Muster@2:2480/5.1", "BET: Test", "EDA: 19970101003000W+1",
            "MID: 2:2480/5.1 00000001", "LEN: 24", ""}) +
      "Text mit \r\nLeerzeichen\r\n");
  PackedMessageValues p;
  p.origNode = 5, p.destNode = 5, p.origNet = 2480, p.destNet = 2480;
  p.dateTime = "01 Jan 97  01:30:00";
  p.toUserName = "Alle", p.fromUserName = "Hans Muster", p.subject = "Test";
  // The line end behind the blank goes; the blank stays between the words.
  p.text = "AREA:GERMAN.PROG\r\x01MSGID: 2:2480/5.1 00000001\r" + kTzutc + "Text mit Leerzeichen\r" + kBoardEnd;
  EXPECT_EQ(Messages(), BuildPackedMessage(p) + kEndMarker);
}

TEST_F(MessageConversion, OneCopyPerReceiverWithNewSerialsAndCarbonCopies) {
  env.writeMainConfig({"LOG=ALL", "CARBONCOPY=JA", "PATH=2:2480/ /FIDO/"});
  Run(Crlf({"EMP: Sysop@2:2480/5", "EMP: Otto@2:2480/7.2", "EMP: /FIDO/TEST", "ABS: Hans Muster", "BET: Hallo",
            "EDA: 19971224173000W+1", "MID: 2:2480/5.1 00000001", "LEN: 4", ""}) +
      "Text" + Crlf({"EMP: /FIDO/NEXT", "ABS: X", "LEN: 0", ""}));
  PackedMessageValues first = NetmailToSysop();
  first.text =
      "\x01"
      "FMPT 1\r\x01MSGID: 2:2480/5.1 00000001\r" +
      kTzutc + "cc: Otto, TEST\rText\r" + kVia;
  // The second copy: counter 2, 1 -> 80000001 -> c0000001.
  PackedMessageValues second = NetmailToSysop();
  second.destNode = 7, second.toUserName = "Otto";
  second.text =
      "\x01TOPT 2\r\x01"
      "FMPT 1\r\x01MSGID: 2:2480/5.1 c0000001\r" +
      kTzutc + "cc: Sysop, TEST\rText\r" + kVia;
  // Board mail keeps the serial of the message.
  PackedMessageValues third = NetmailToSysop();
  third.attribute = 0, third.toUserName = "Alle";
  third.text = "AREA:TEST\r\x01MSGID: 2:2480/5.1 00000001\r" + kTzutc + "cc: Sysop, Otto\rText\r" + kBoardEnd;
  PackedMessageValues fourth;
  fourth.origNode = 5, fourth.destNode = 5, fourth.origNet = 2480, fourth.destNet = 2480;
  fourth.dateTime = "01 Jan 90  00:00:00";  // no EDA: the default date, without a zone or TZUTC
  fourth.toUserName = "Alle", fourth.fromUserName = "X", fourth.subject = "";
  fourth.text = "AREA:NEXT\r\x01MSGID: \r" + kBoardEnd;
  EXPECT_EQ(Messages(), BuildPackedMessage(first) + BuildPackedMessage(second) + BuildPackedMessage(third) +
                            BuildPackedMessage(fourth) + kEndMarker);
  EXPECT_NE(Log().find("2 Nachrichten konvertiert\r\nEs wurden 4 Nachrichten erstellt\r\n"), std::string::npos)
      << Log();
}

TEST_F(MessageConversion, AThousandReceiversGiveAThousandMessages) {
  std::string header;
  for (int i = 1; i <= 1000; ++i) header += "EMP: User " + std::to_string(i) + "@2:2480/5\r\n";
  Run(header + Crlf({"ABS: A@2:2480/5.1", "BET: Rundschreiben", "MID: 2:2480/5.1 00000001", "LEN: 6", ""}) + "Hallo\n" +
      Crlf({"EMP: /FIDO/NEXT", "LEN: 0", ""}));
  std::string messages = Messages();
  EXPECT_EQ(CountOf(messages, "\x01MSGID: "), 1001u);
  EXPECT_EQ(CountOf(messages, "\rHallo\r" + kVia), 1000u);
  EXPECT_NE(messages.find("User 1000" + kZero), std::string::npos);
  // No path definition: the board name stays whole.
  EXPECT_NE(messages.find("AREA:/FIDO/NEXT\r"), std::string::npos);
  EXPECT_NE(Log().find("2 Nachrichten konvertiert\r\nEs wurden 1001 Nachrichten erstellt\r\n"), std::string::npos)
      << Log();
}

TEST_F(MessageConversion, MarkersFlagsAndTheCrashLog) {
  Run(Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Muster@2:2480/5.1",
            "BET: \x9B\xF8"
            "CRA\xF8\xF8HLD\xF8Hallo",
            "EDA: 19971224173000W+1", "MID: m", "X-Fido-Flags: DIR", "x-fido-flags: IMM", "EB: ", "SIGNED: PGPCLEAR",
            "LEN: 0", ""}));
  PackedMessageValues p = NetmailToSysop();
  p.attribute = 0x0001 | 0x0002 | 0x0200 | 0x1000;  // PVT, CRA, HLD, RRQ
  p.text =
      "\x01"
      "FMPT 1\r\x01MSGID: m\r\x01"
      "FLAGS  DIR IMM PGPS\r" +
      kTzutc + kVia;
  EXPECT_EQ(Messages(), BuildPackedMessage(p) + kEndMarker);
  EXPECT_NE(Log().find("Sende Crash an Sysop@2:2480/5\r\nBetreff: Hallo\r\n\r\n"), std::string::npos) << Log();
}

// Header names in any case give their kludges and attribute bits: a
// receipt (STAT: EB), a reply, PGP encryption and the original IDs.
TEST_F(MessageConversion, HeaderNamesInAnyCaseGiveTheirKludges) {
  Run(Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Muster@2:2480/5.1", "BET: Hallo", "EDA: 19971224173000W+1", "MID: m",
            "bez: 2:2480/7 12345678", "Stat: EB", "X-xp-OrgMid: <a@b>", "x-xp-orgref: <c@d>", "crypt: PGP", "LEN: 0",
            ""}));
  PackedMessageValues p = NetmailToSysop();
  p.attribute = 0x0001 | 0x2000;  // PVT, RRC
  p.text =
      "\x01"
      "FMPT 1\r\x01MSGID: m\r\x01REPLY: 2:2480/7 12345678\r\x01"
      "FLAGS PGPC\r" +
      kTzutc + "\x01ORIGID: <a@b>\r\x01ORIREF: <c@d>\r" + kVia;
  EXPECT_EQ(Messages(), BuildPackedMessage(p) + kEndMarker);
}

TEST_F(MessageConversion, TheCrashLogOfARequestMailLeavesThePasswordOut) {
  // Crash by its subject marker.
  Run(Crlf({"EMP: FILE REQUEST@2:2480/5", "ABS: Hans Muster@2:2480/5.1",
            "BET: \x9B\xF8"
            "CRA\xF8"
            "NODELIST/geheim",
            "EDA: 19971224173000W+1", "MID: m", "LEN: 0", ""}),
      {"-r"});
  const std::string log = Log();
  EXPECT_EQ(log.find("geheim"), std::string::npos) << log;
  EXPECT_NE(log.find("Sende Crash an FILE REQUEST@2:2480/5\r\nBetreff: NODELIST\r\n\r\n"), std::string::npos) << log;
}

TEST_F(MessageConversion, GatewayMailAndFileAttach) {
  env.writeMainConfig({"LOG=ALL", "TRANSFORMGATE=JA", "GATEHEADER=X-Comment: via Fido"});
  Run(Crlf({"EMP: box#domain.de@2:246/1000", "ABS: Hans Muster@2:2480/5.1", "BET: Hallo", "EDA: 19971224173000W+1",
            "MID: m", "LEN: 0", "", "EMP: Sysop@2:2480/5", "ABS: Hans Muster@2:2480/5.1", "BET: C:\\FILES\\test.zip",
            "X-XP-ATT: 001", "EDA: 19971224173000W+1", "MID: n", "LEN: 0", ""}));
  PackedMessageValues gate = NetmailToSysop();
  gate.destNet = 246, gate.destNode = 1000, gate.toUserName = "UUCP";
  // A zone crossing is none here: both packet zones are 2.
  gate.text =
      "\x01"
      "FMPT 1\r\x01MSGID: m\r" +
      kTzutc + "To: box@domain.de\rX-Comment: via Fido\r\r" + kVia;
  PackedMessageValues attach = NetmailToSysop();
  attach.attribute = 0x0011;  // PVT, FIL
  attach.subject = "TEST.ZIP";
  attach.text =
      "\x01"
      "FMPT 1\r\x01MSGID: n\r\x01"
      "FLAGS KFS\r" +
      kTzutc + kVia;
  EXPECT_EQ(Messages(), BuildPackedMessage(gate) + BuildPackedMessage(attach) + kEndMarker);
}

TEST_F(MessageConversion, RefusedMailsLeaveNothingInThePacket) {
  env.makeDir("xp/AUTOEXEC");  // the host's import directory takes the report
  Run(Crlf({"EMP: Otto@240/5.7", "EMP: [Liste]", "EMP: FILE REQUEST@2:2480/5", "EMP: Sysop@2:2480/5",
            "ABS: Hans Muster@2:2480/5.1", "BET: Hallo", "EDA: 19971224173000W+1", "MID: 2:2480/5.1 00000001", "LEN: 4",
            ""}) +
          "Text",
      {"-r"});
  PackedMessageValues p = NetmailToSysop();
  // Fourth call, the request mail took its count back: counter 3.
  // 1 -> 80000001 -> c0000001 -> e0000001
  p.text =
      "\x01"
      "FMPT 1\r\x01MSGID: 2:2480/5.1 e0000001\r" +
      kTzutc + "Text\r" + kVia;
  EXPECT_EQ(Messages(), BuildPackedMessage(p) + kEndMarker);
  // The error list became the body of the report mail at the end of the
  // run and was deleted then.
  const std::string list = Crlf({"*Fehlerhafte Mail wurde nicht gesendet:*", "Empf\x84nger: Otto @ 240/5.7",
                                 "Betreff  : Hallo", "MsgID    : 2:2480/5.1 00000001", "Server   : 2:2480/5", ""});
  const std::string report = env.readFile("xp/AUTOEXEC/QUENLIX.ZER");
  EXPECT_NE(report.find(ZConnectMail("", list)), std::string::npos) << report;
  EXPECT_FALSE(env.exists("prog/QUENLIX.ERR"));
  // Only the mail to Sysop is in the packet: the refused one, the list
  // that reached no one and the request line are no packed messages.
  EXPECT_NE(Log().find("\r\n1 Nachrichten konvertiert\r\nEs wurden 1 Nachrichten erstellt\r\n"), std::string::npos)
      << Log();
}

TEST_F(MessageConversion, ALongTextIsCopiedWholeForEveryReceiver) {
  // Three megabytes in lines of 16 bytes, bytes 0 (taken as a blank) and
  // 0xFF among them: the text spans many blocks and is written in pieces,
  // and the second receiver's copy is read again from the start.
  std::string body;
  std::string text;
  for (int i = 0; body.size() < 3 * 1024 * 1024; ++i) {
    std::string line = std::to_string(100000 + i) + std::string(
                                                        "\0\xFF"
                                                        "abcdefg",
                                                        9);
    line.resize(14, '.');
    body += line + "\r\n";
    line[6] = ' ';
    text += line + "\r";
  }
  Run(ZConnectMail({"EMP: Sysop@2:2480/5", "EMP: Otto@2:2480/7", "ABS: Hans Muster@2:2480/5.1", "BET: Hallo",
                    "EDA: 19971224173000W+1", "MID: 2:2480/5.1 00000001"},
                   body) +
      Crlf({"EMP: /FIDO/NEXT", "LEN: 0", ""}));
  std::string messages = Messages();
  std::string expected = SysopAndOtto(text);
  ASSERT_GE(messages.size(), expected.size());
  EXPECT_TRUE(messages.compare(0, expected.size(), expected) == 0);
  EXPECT_NE(messages.find("AREA:/FIDO/NEXT\r", expected.size()), std::string::npos);
}

TEST_F(MessageConversion, KludgesAndSeenByLinesOfAForwardedMailAreTextInTheCopies) {
  // A mail forwarded with its old kludges in the body (KLUDGE=JA on the way
  // in): only lines that begin with 0x01 or "SEEN-BY:" change. The board
  // copy takes the text the first call kept.
  env.writeMainConfig({"LOG=ALL", "PATH=2:2480/ /FIDO/"});
  struct Line {
    std::string in, out;
  };
  const Line lines[] = {
      {"\x01MSGID: 2:240/6 0badf00d", "@MSGID: 2:240/6 0badf00d"},
      {"\001CHRS: LATIN-1 2", "@CHRS: LATIN-1 2"},
      {"Hallo", "Hallo"},
      {"a\001b SEEN-BY: 1/2", "a\001b SEEN-BY: 1/2"},
      {" SEEN-BY: 1/2", " SEEN-BY: 1/2"},
      {"SEEN-BY 1/2", "SEEN-BY 1/2"},
      {"SEEN-BYE 1/2", "SEEN-BYE 1/2"},
      {"seen-by: 1/2", "seen-by: 1/2"},
      {std::string("\0\001NUL", 5), " \001NUL"},  // a NUL is a blank: the line begins with it
      {"\x01", "@"},
      {"SEEN-BY:", "SEEN+BY:"},
      {"--- GoldED", "--- GoldED"},
      {" * Origin: Alt (2:240/6)", " * Origin: Alt (2:240/6)"},
      {"SEEN-BY: 240/5 6", "SEEN+BY: 240/5 6"},
      {"\x01PATH: 240/6", "@PATH: 240/6"},
  };
  std::string body;
  std::string text;
  for (const Line& line : lines) {
    body += line.in + "\r\n";
    if (line.in.starts_with(" * Origin")) continue;  // the netmail loses its origin line
    text += line.out + "\r";
  }
  Run(ZConnectMail({"EMP: Sysop@2:2480/5", "EMP: /FIDO/TEST", "ABS: Hans Muster@2:2480/5.1", "BET: Hallo",
                    "EDA: 19971224173000W+1", "MID: 2:2480/5.1 00000001"},
                   body));
  PackedMessageValues netmail = NetmailToSysop();
  netmail.text =
      "\x01"
      "FMPT 1\r\x01MSGID: 2:2480/5.1 00000001\r" +
      kTzutc + text + kVia;
  // The board copy keeps the old origin line, so no new one is added, and
  // the old tearline in front of it; our SEEN-BY and PATH close it.
  std::string boardText = text;
  boardText.insert(boardText.find("SEEN+BY: 240/5 6"), " * Origin: Alt (2:240/6)\r");
  PackedMessageValues board = NetmailToSysop();
  board.attribute = 0, board.toUserName = "Alle";
  board.text =
      "AREA:TEST\r\x01MSGID: 2:2480/5.1 00000001\r" + kTzutc + boardText + "SEEN-BY: 2480/5\r\x01PATH: 2480/5\r";
  EXPECT_EQ(Messages(), BuildPackedMessage(netmail) + BuildPackedMessage(board) + kEndMarker);
}

TEST_F(MessageConversion, OldKludgesOfALongTextAreTextWhereverChunksAndBlocksFall) {
  // Over a megabyte of kludge, SEEN-BY and plain lines of varying length:
  // the text is written in chunks of 32,768 bytes and read in blocks, and
  // the second receiver reads all of it again from the file. Some "SEEN-BY:"
  // stands across a chunk's end, whose "-" must still change.
  std::string body;
  std::string text;
  for (int i = 0; body.size() < 1024 * 1024; ++i) {
    const std::string n = std::to_string(i * 7919 % 100000);
    switch (i % 4) {
      case 0: body += "SEEN-BY: " + n + "\r\n", text += "SEEN+BY: " + n + "\r"; break;
      case 1: body += "\x01PATH: " + n + "\r\n", text += "@PATH: " + n + "\r"; break;
      case 2: body += "SEEN-BY" + n + "\r\n", text += "SEEN-BY" + n + "\r"; break;
      default: body += "Zeile " + n + "\r\n", text += "Zeile " + n + "\r"; break;
    }
  }
  bool acrossAChunk = false;
  for (std::size_t at = text.find("SEEN+BY:"); at != std::string::npos; at = text.find("SEEN+BY:", at + 1)) {
    if ((at + 4) / 32768 != (at + 7) / 32768) acrossAChunk = true;
  }
  ASSERT_TRUE(acrossAChunk);
  Run(ZConnectMail({"EMP: Sysop@2:2480/5", "EMP: Otto@2:2480/7", "ABS: Hans Muster@2:2480/5.1", "BET: Hallo",
                    "EDA: 19971224173000W+1", "MID: 2:2480/5.1 00000001"},
                   body));
  EXPECT_TRUE(Messages() == SysopAndOtto(text) + kEndMarker);
}

TEST_F(MessageConversion, OriginLineOfNetmailGoesAndHeadersWithoutLenHaveNoText) {
  const std::string text = "Hallo\r\n\r\n * Origin: Irgendwo (2:2480/5.1)\r\n\r\n";
  Run(ZConnectMail(
          {"EMP: Sysop@2:2480/5", "ABS: Hans Muster@2:2480/5.1", "BET: Hallo", "EDA: 19971224173000W+1", "MID: m"},
          text) +
      Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Muster@2:2480/5.1", "BET: Hallo", "EDA: 19971224173000W+1", "MID: n",
            ""}));
  PackedMessageValues first = NetmailToSysop();
  // The empty lines left at the end become one line end.
  first.text =
      "\x01"
      "FMPT 1\r\x01MSGID: m\r" +
      kTzutc + "Hallo\r" + kVia;
  PackedMessageValues second = NetmailToSysop();
  second.text =
      "\x01"
      "FMPT 1\r\x01MSGID: n\r" +
      kTzutc + kVia;
  EXPECT_EQ(Messages(), BuildPackedMessage(first) + BuildPackedMessage(second) + kEndMarker);
}

TEST_F(MessageConversion, EveryReceiverFinishesItsOwnCopyOfATextThatCrossesABlock) {
  // The text of the second mail begins 20 bytes before the end of the first
  // block of the file, so the block holds only its start when the later
  // receivers come. The end rules of one receiver must not reach the text
  // of the next: the netmails lose the origin line, the board mail between
  // them keeps it and its tearline. The mail behind is read from its start.
  env.writeMainConfig({"LOG=ALL", "PATH=2:2480/ /FIDO/"});
  const std::string text = "Hallo\r\n---\r\n * Origin: Irgendwo (2:2480/5.1)\r\n";
  const std::string mail =
      Crlf({"EMP: Sysop@2:2480/5", "EMP: /FIDO/TEST", "EMP: Otto@2:2480/7", "ABS: Hans Muster@2:2480/5.1", "BET: Hallo",
            "EDA: 19971224173000W+1", "MID: m", "LEN: " + std::to_string(text.size()), ""});
  auto fillHeader = [](std::size_t length) {
    return Crlf({"EMP: /FIDO/FILL", "ABS: X", "MID: f", "LEN: " + std::to_string(length), ""});
  };
  const std::size_t fillSize = 64512 - 20 - mail.size() - fillHeader(10000).size();
  std::string fill;
  std::string fillInPacket;
  while (fill.size() + 40 < fillSize) {
    fill += "Fuellzeile\r\n";
    fillInPacket += "Fuellzeile\r";
  }
  const std::string pad(fillSize - fill.size() - 2, 'y');
  fill += pad + "\r\n";
  fillInPacket += pad + "\r";
  ASSERT_EQ(fillHeader(fill.size()).size() + fill.size() + mail.size(), 64512u - 20);
  Run(fillHeader(fill.size()) + fill + mail + text + Crlf({"EMP: /FIDO/NEXT", "ABS: X", "LEN: 0", ""}));

  auto boardMailOfX = [](const std::string& body) {
    PackedMessageValues p;
    p.origNode = 5, p.destNode = 5, p.origNet = 2480, p.destNet = 2480;
    p.dateTime = "01 Jan 90  00:00:00";
    p.toUserName = "Alle", p.fromUserName = "X", p.subject = "";
    p.text = body;
    return p;
  };
  PackedMessageValues filled = boardMailOfX("AREA:FILL\r\x01MSGID: f\r" + fillInPacket + kBoardEnd);
  PackedMessageValues toSysop = NetmailToSysop();
  toSysop.text =
      "\x01"
      "FMPT 1\r\x01MSGID: m\r" +
      kTzutc + "Hallo\r---\r" + kVia;
  PackedMessageValues toBoard = NetmailToSysop();
  toBoard.attribute = 0, toBoard.toUserName = "Alle";
  toBoard.text = "AREA:TEST\r\x01MSGID: m\r" + kTzutc +
                 "Hallo\r---\r * Origin: Irgendwo (2:2480/5.1)\rSEEN-BY: 2480/5\r\x01PATH: 2480/5\r";
  PackedMessageValues toOtto = NetmailToSysop();
  toOtto.destNode = 7, toOtto.toUserName = "Otto";
  toOtto.text = toSysop.text;
  PackedMessageValues next = boardMailOfX("AREA:NEXT\r\x01MSGID: \r" + kBoardEnd);
  EXPECT_EQ(Messages(), BuildPackedMessage(filled) + BuildPackedMessage(toSysop) + BuildPackedMessage(toBoard) +
                            BuildPackedMessage(toOtto) + BuildPackedMessage(next) + kEndMarker);
}

TEST_F(MessageConversion, DamagedBuffersNeverCrashTheRun) {
  const std::string good =
      Crlf({"EMP: Sysop@2:2480/5", "EMP: /FIDO/TEST", "EMP: box#dom@2:246/1", "ABS: A B@2:2480/5.1",
            "BET: \xF8"
            "CRA\xF8"
            "Hallo",
            "EDA: 19971224173000W+1", "MID: 2:2480/5.1 00000001", "X-XP-ATT: 001", "LEN: 40", ""}) +
      "Zeile \r\n--- x\r\n * Origin: y (2:2480/5.1)\r\n\r\n" + Crlf({"EMP: Otto@2:2480/7", "ABS: X", "LEN: 3", ""}) +
      "abc";
  env.writeMainConfig({"LOG=ALL", "CARBONCOPY=JA", "TRANSFORMGATE=JA", "TEARLINE=NONE"});
  // A damaged receiver may be refused; its report needs the host's import
  // directory, or the run rightly ends with the error of the report.
  env.makeDir("xp/AUTOEXEC");
  // Byte surgery at every seventh position: the byte replaced by NUL, by a
  // byte of the upper half, by CR, or the buffer cut off there.
  for (std::size_t at = 0; at < good.size(); at += 7) {
    for (int kind = 0; kind < 4; ++kind) {
      std::string damaged = good;
      if (kind == 0) damaged[at] = '\0';
      if (kind == 1) damaged[at] = '\xFE';
      if (kind == 2) damaged[at] = '\r';
      if (kind == 3) damaged.resize(at);
      env.remove("work/OUT.PKT");
      env.writeFile("work/IN.ZER", damaged);
      RunOptions clock;
      clock.frozenTime = "1997-12-24 18:30:00";
      RunResult result = env.run({"-zf", "IN.ZER", "OUT.PKT", "2:2480/5.1", "2:2480/5", "-t"}, clock);
      // Either converted to a complete packet or refused as a faulty buffer.
      ASSERT_TRUE(result.status == 0 || result.status == 10)
          << "status " << result.status << " at " << at << " kind " << kind << "\n"
          << result.err;
      std::string packet = env.readFile("work/OUT.PKT");
      ASSERT_GE(packet.size(), kPacketHeaderSize) << at << " " << kind;
      if (result.status == 0) {
        EXPECT_EQ(packet.substr(packet.size() - 2), kEndMarker) << at << " " << kind;
      }
    }
  }
}

TEST_F(MessageConversion, CarbonCopiesLongerThanTheMessageBufferAreAllWritten) {
  env.writeMainConfig({"LOG=ALL", "CARBONCOPY=JA"});
  // 450 receivers of 150 characters: each copy lists the other 449 on a
  // line each, about 70 KB of control lines, more than the message buffer.
  std::string header;
  for (int i = 0; i < 450; ++i) {
    header += "EMP: " + std::to_string(1000 + i) + std::string(146, 'n') + "@2:2480/5\r\n";
  }
  Run(header + Crlf({"ABS: A@2:2480/5.1", "MID: m", "LEN: 7", ""}) + "Hallo\r\n" +
      Crlf({"EMP: /FIDO/NEXT", "LEN: 0", ""}));
  std::string messages = Messages();
  EXPECT_EQ(CountOf(messages, "\rcc: "), 450u * 449u);
  EXPECT_EQ(CountOf(messages, "\rHallo\r" + kVia), 450u);
  // The copy to the last receiver lists the first one and ends its list
  // with the one before it. Its to-name field holds the first 35 bytes of
  // the name; the cc lines name every receiver whole.
  std::string last = std::to_string(1449) + std::string(31, 'n') + kZero + "A" + kZero;
  std::size_t at = messages.find(last);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(messages.find("\rcc: 1000" + std::string(146, 'n') + "\r", at), std::string::npos);
  EXPECT_NE(messages.find("\rcc: 1448" + std::string(146, 'n') + "\rHallo\r", at), std::string::npos);
  EXPECT_NE(messages.find("AREA:/FIDO/NEXT\r", at), std::string::npos);
}

TEST_F(MessageConversion, JoinedLinesAndAnOriginLineAcrossTheBlockBoundary) {
  // A text of a little more than a block: its first 32 KB go to the packet
  // as a chunk, and the origin line begins five bytes before the end of the
  // first block of the file, so its pattern is found across two blocks and
  // cut out of the netmail at its place in the whole text. Every other line
  // ends in a blank and is joined with the next; NUL bytes become blanks.
  auto header = [](std::size_t length) {
    return Crlf({"EMP: Sysop@2:2480/5", "EMP: Otto@2:2480/7", "ABS: Hans Muster@2:2480/5.1", "BET: Hallo",
                 "EDA: 19971224173000W+1", "MID: 2:2480/5.1 00000001", "LEN: " + std::to_string(length), ""});
  };
  const std::string origin = " * Origin: Irgendwo (2:2480/5.1)\r\n";
  std::string tail;
  std::string tailJoined;
  for (int i = 0; i < 60; ++i) {
    tail += "Nachwort\r\n";
    tailJoined += "Nachwort\r";
  }
  const std::size_t fillerSize = 64512 - 5 - header(10000).size();
  std::string filler;
  std::string joined;  // the filler as it must stand in the packet
  for (int i = 0; filler.size() + 40 < fillerSize; ++i) {
    std::string line = "Zeile " + std::to_string(10000 + i) + std::string("\0x", 2);
    bool join = i % 2 == 0;
    filler += line + (join ? " \r\n" : "\r\n");
    line[11] = ' ';
    joined += join ? line + " " : line + "\r";
  }
  const std::string pad(fillerSize - filler.size() - 2, 'y');
  filler += pad + "\r\n";
  joined += pad + "\r";
  const std::string body = filler + origin + tail;
  ASSERT_EQ(header(body.size()).size() + filler.size() + 5, 64512u);
  ASSERT_GT(body.size(), 64512u);  // more than a block to come: the first chunk goes early
  Run(header(body.size()) + body + Crlf({"EMP: /FIDO/NEXT", "LEN: 0", ""}));

  PackedMessageValues first = NetmailToSysop();
  first.text =
      "\x01"
      "FMPT 1\r\x01MSGID: 2:2480/5.1 00000001\r" +
      kTzutc + joined + tailJoined + kVia;
  PackedMessageValues second = NetmailToSysop();
  second.destNode = 7, second.toUserName = "Otto";
  second.text =
      "\x01"
      "FMPT 1\r\x01MSGID: 2:2480/5.1 c0000001\r" +
      kTzutc + joined + tailJoined + kVia;
  std::string messages = Messages();
  std::string expected = BuildPackedMessage(first) + BuildPackedMessage(second);
  ASSERT_GE(messages.size(), expected.size());
  EXPECT_TRUE(messages.compare(0, expected.size(), expected) == 0);
  EXPECT_NE(messages.find("AREA:/FIDO/NEXT\r", expected.size()), std::string::npos);
}

}  // namespace
}  // namespace quenlix::test

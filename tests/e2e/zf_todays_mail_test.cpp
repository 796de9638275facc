// -zf for the mail of today: the TZUTC line from the zone of the EDA, sets
// declared by the ZConnect 3.1 CHARSET line, real names behind the address,
// line joining that keeps the word gap, and F-TO as the to-name of board
// mail. Each buffer goes through the program with a frozen clock; its packet
// must pass the strict reader, and its messages are compared with values
// worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/packet_reader.h"
#include "support/text_lines.h"
#include "support/zconnect_mail.h"

namespace quenlix::test {
namespace {

const std::string kVia = "\x01Via 2:2480/5.1 @19971224.173000.UTC QUENLIX " + kVersion + "\r";
const std::string kBoardEnd =
    "---\r * Origin: QUENLIX Version " + kVersion + " (2:2480/5.1)\rSEEN-BY: 2480/5\r\x01PATH: 2480/5\r";

class TodaysMail : public ::testing::Test {
 protected:
  void SetUp() override { Configure({}); }
  void Configure(std::initializer_list<std::string_view> extra) {
    std::vector<std::string> lines = {"XPDIR=" + env.hostDir(), "LOG=OFF", "PATH=2:2480/ /FIDO/"};
    lines.insert(lines.end(), extra.begin(), extra.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    env.writeFile("prog/QUENLIX.CFG", text);
    env.writeHostConfig({"TIMEZONE=W+1"});
  }
  // -zf IN.ZER OUT.PKT 2:2480/5.1 2:2480/5 at 18:30:00 on 24 Dec 1997 (UTC),
  // the packet read strictly.
  std::vector<PackedMessageValues> Convert(const std::string& buffer) {
    env.remove("work/OUT.PKT");
    env.writeFile("work/IN.ZER", buffer);
    RunResult result =
        env.run({"-zf", "IN.ZER", "OUT.PKT", "2:2480/5.1", "2:2480/5", "-t"}, FrozenClockAt("1997-12-24 18:30:00"));
    EXPECT_EQ(result.status, 0) << result.out;
    ReadPacket packet = ReadPacketStrictly(env.readFile("work/OUT.PKT"));
    EXPECT_TRUE(packet.ok) << packet.fault;
    return packet.messages;
  }
  // One message expected: its text.
  std::string TextOfOnly(const std::string& buffer) {
    std::vector<PackedMessageValues> messages = Convert(buffer);
    EXPECT_EQ(messages.size(), 1u);
    return messages.empty() ? std::string() : messages[0].text;
  }

  E2eEnv env;
};

// A netmail from the point 2:2480/5.1 to Sysop at 2:2480/5.
std::string Netmail(std::initializer_list<std::string_view> lines, const std::string& body) {
  std::vector<std::string_view> all = {"EMP: Sysop@2:2480/5", "ABS: Hans Muster@2:2480/5.1", "BET: Hallo", "MID: m"};
  all.insert(all.end(), lines.begin(), lines.end());
  std::string header;
  for (std::string_view line : all) header += std::string(line) + "\r\n";
  return ZConnectMail(header, body);
}

TEST_F(TodaysMail, TzutcNamesTheZoneOfTheEda) {
  struct Case {
    const char* eda;
    const char* tzutc;     // empty: no TZUTC line
    const char* dateTime;  // the sender's local time of 17:30 UTC
  } cases[] = {
      {"19971224173000W+1", "0100", "24 Dec 97  18:30:00"},
      {"19971224173000S+2", "0200", "24 Dec 97  19:30:00"},
      {"19971224173000W-8", "-0800", "24 Dec 97  09:30:00"},
      {"19971224173000W+5:30", "0530", "24 Dec 97  23:00:00"},
      // No zone behind the digits: no offset is known, and no line claims one.
      {"19971224173000", "", "24 Dec 97  17:30:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eda);
    std::vector<PackedMessageValues> messages = Convert(Netmail({std::string("EDA: ") + c.eda}, "Hallo\r\n"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].dateTime, c.dateTime);
    const std::string tzutc = *c.tzutc ? std::string("\x01TZUTC: ") + c.tzutc + "\r" : "";
    EXPECT_EQ(messages[0].text,
              "\x01"
              "FMPT 1\r\x01MSGID: m\r" +
                  tzutc + "Hallo\r" + kVia);
  }
}

TEST_F(TodaysMail, TzutcOffLeavesTheLineOut) {
  Configure({"TZUTC=NEIN"});
  EXPECT_EQ(TextOfOnly(Netmail({"EDA: 19971224173000W+1"}, "Hallo\r\n")),
            "\x01"
            "FMPT 1\r\x01MSGID: m\rHallo\r" +
                kVia);
}

TEST_F(TodaysMail, DeclaredSetsBecomeChrsNames) {
  struct Case {
    std::vector<std::string_view> lines;
    const char* chrs;  // empty: no CHRS line
  } cases[] = {
      {{"CHARSET: ISO1"}, "LATIN-1 2"},
      {{"CHARSET: ISO15"}, "LATIN-9 2"},
      {{"CHARSET: UTF-8"}, "UTF-8 4"},
      {{"CHARSET: US-ASCII"}, "ASCII 1"},
      {{"CHARSET: IBM437"}, "IBMPC 2"},
      {{"CHARSET: IBMPC"}, "IBMPC 2"},
      {{"charset: KOI8-R"}, "KOI8-R"},  // unknown: passed on as written
      // X-Charset carries the CHRS name itself and wins, before or behind.
      {{"CHARSET: ISO1", "X-Charset: IBMPC 2"}, "IBMPC 2"},
      {{"X-Charset: LATIN-1 2", "CHARSET: UTF-8"}, "LATIN-1 2"},
      {{"X-Charset: LATIN-1 2"}, "LATIN-1 2"},
      {{}, ""},
  };
  // Text bytes are not changed: Latin-1 and UTF-8 bytes stand as they came.
  const std::string body =
      "Gr\xFC\xDF"
      "e, Gr\xC3\xBC\xC3\x9F"
      "e\r\n";
  const std::string text =
      "Gr\xFC\xDF"
      "e, Gr\xC3\xBC\xC3\x9F"
      "e\r";
  for (const Case& c : cases) {
    std::string header;
    for (std::string_view line : c.lines) header += std::string(line) + "|";
    SCOPED_TRACE(header);
    std::string headerLines = Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Muster@2:2480/5.1", "BET: Hallo", "MID: m"});
    for (std::string_view line : c.lines) headerLines += std::string(line) + "\r\n";
    const std::string buffer = ZConnectMail(headerLines, body);
    const std::string chrs = *c.chrs ? std::string(
                                           "\x01"
                                           "CHRS: ") +
                                           c.chrs + "\r"
                                     : "";
    EXPECT_EQ(TextOfOnly(buffer),
              "\x01"
              "FMPT 1\r\x01MSGID: m\r" +
                  chrs + text + kVia);
  }
}

TEST_F(TodaysMail, RealNamesStayOutOfTheAddress) {
  struct Case {
    const char* abs;
    const char* emp;
    std::uint16_t origNode, destNode;
    const char* pointLines;  // TOPT and FMPT
  } cases[] = {
      {"Hans Muster@2:2480/5.1 (Hans Muster)", "Sysop@2:2480/5", 5, 5,
       "\x01"
       "FMPT 1\r"},
      {"Hans Muster@2:2480/5.1", "Sysop@2:2480/5", 5, 5,
       "\x01"
       "FMPT 1\r"},
      {"Hans@2:2480/7 (Hans Muster)", "Sysop@2:2480/5", 7, 5, ""},
      {"Hans@2:2480/7", "Sysop@2:2480/5", 7, 5, ""},
      {"Hans Muster@2:2480/5.1 (Hans Muster)", "Sysop@2:2480/9.2 (Der Sysop)", 5, 9,
       "\x01TOPT 2\r\x01"
       "FMPT 1\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.abs) + " -> " + c.emp);
    std::vector<PackedMessageValues> messages = Convert(
        Crlf({std::string("EMP: ") + c.emp, std::string("ABS: ") + c.abs, "BET: Hallo", "MID: m", "LEN: 0", ""}));
    ASSERT_EQ(messages.size(), 1u);
    const PackedMessageValues& m = messages[0];
    EXPECT_EQ(m.origNet, 2480);
    EXPECT_EQ(m.origNode, c.origNode);
    EXPECT_EQ(m.destNet, 2480);
    EXPECT_EQ(m.destNode, c.destNode);
    // The names before "@" are the names, as without a real name.
    EXPECT_EQ(m.fromUserName, std::string(c.abs).substr(0, std::string(c.abs).find('@')));
    EXPECT_EQ(m.toUserName, "Sysop");
    EXPECT_EQ(m.text, std::string(c.pointLines) + "\x01MSGID: m\r" + kVia);
  }
}

TEST_F(TodaysMail, JoinedLinesKeepTheirWordGap) {
  struct Case {
    const char* name;
    std::string body;
    std::string text;
  } cases[] = {
      {"a blank at the line end", "Hallo \r\nWelt\r\n", "Hallo Welt\r"},
      {"two blanks", "Hallo  \r\nWelt\r\n", "Hallo  Welt\r"},
      {"a NUL as the blank", std::string("Hallo\0\r\nWelt\r\n", 13), "Hallo Welt\r"},
      {"the signature separator", "Gru\xE1 Karl\r\n-- \r\nKarl\r\n", "Gru\xE1 Karl\r-- \rKarl\r"},
      {"a line before an empty line", "Hallo \r\n\r\nWelt\r\n", "Hallo \r\rWelt\r"},
      {"the last line", "Ende \r\n", "Ende \r"},
      {"three lines in one", "eins \r\nzwei \r\ndrei\r\n", "eins zwei drei\r"},
      {"no blank at the line end", "Hallo\r\nWelt\r\n", "Hallo\rWelt\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextOfOnly(Netmail({}, c.body)),
              "\x01"
              "FMPT 1\r\x01MSGID: m\r" +
                  c.text + kVia);
  }
  // Without CONNECTLINES every line stays as it is.
  Configure({"CONNECTLINES=NEIN"});
  EXPECT_EQ(TextOfOnly(Netmail({}, "Hallo \r\nWelt\r\n-- \r\nKarl\r\n")),
            "\x01"
            "FMPT 1\r\x01MSGID: m\rHallo \rWelt\r-- \rKarl\r" +
                kVia);
}

TEST_F(TodaysMail, FToNamesThePersonOfABoardMail) {
  struct Case {
    std::vector<std::string_view> lines;
    const char* to;
  } cases[] = {
      {{"F-TO: Hans Muster"}, "Hans Muster"},
      {{"F-TO: Hans Muster", "X-XP-FTO: Otto"}, "Otto"},
      {{"X-XP-FTO: Otto", "F-TO: Hans Muster"}, "Otto"},
      {{}, "Alle"},
  };
  for (const Case& c : cases) {
    std::string buffer = Crlf({"EMP: /FIDO/TEST", "ABS: Klaus@2:2480/5.1", "BET: Frage", "MID: m"});
    for (std::string_view line : c.lines) buffer += std::string(line) + "\r\n";
    buffer += "LEN: 0\r\n\r\n";
    SCOPED_TRACE(buffer);
    std::vector<PackedMessageValues> messages = Convert(buffer);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].toUserName, c.to);
    EXPECT_EQ(messages[0].text, "AREA:TEST\r\x01MSGID: m\r" + kBoardEnd);
  }
  // Personal mail has its receiver's name; F-TO does not change it.
  std::vector<PackedMessageValues> messages =
      Convert(Crlf({"EMP: Sysop@2:2480/5", "ABS: Klaus@2:2480/5.1", "F-TO: Hans Muster", "LEN: 0", ""}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].toUserName, "Sysop");
}

}  // namespace
}  // namespace quenlix::test

// Whole ZConnect buffers from packets that test the packet run's reading:
// a text longer than the message buffer, soft returns, and packets that end
// too early. Expectations are worked out from the conversion rules; these
// netmails have no MSGID, which the checks record without marking them
// faulty, and a route of the sender's own net/node.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"

namespace quenlix::test {
namespace {

class PacketConversionE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    env.writeMainConfig({"LOG=NORMAL"});
    env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  }

  std::string Convert(const std::string& packet, int status = 0) {
    env.writeFile("work/IN.PKT", packet);
    RunResult result = env.run({"-fz", "IN.PKT", "OUT.ZER"});
    EXPECT_EQ(result.status, status) << result.out;
    return env.readFile("work/OUT.ZER");
  }

  std::string CountLine() {
    std::string log = env.readFile("xp/QUENLIX.LOG");
    std::size_t end = log.rfind(" Nachricht(en) konvertiert");
    std::size_t start = log.rfind('\n', end);
    return log.substr(start + 1, end - start - 1);
  }

  E2eEnv env;
};

// The header of a netmail of the builder's default values (2:2480/5 to
// 2:2480/5, 01 Mar 97 13:05:09 local time in W+1) without kludges.
std::string NetmailHeader(std::string_view to, std::string_view subject, std::size_t length,
                          std::string_view errors = "MsgId fehlt") {
  std::string header =
      Crlf({"EMP: " + std::string(to) + "@2:2480/5", "ABS: Hans Meier@2:2480/5", "BET: " + std::string(subject),
            "EDA: 19970301120509W+1", "MID: ", "ROT: 2:2480/5!2480/5", "X_C:", "X-XP-NTP: 30"});
  header += Crlf({"ERR: " + std::string(errors)});
  return header + Crlf({"LEN: " + std::to_string(length), ""});
}

PackedMessageValues Netmail(std::string to, std::string subject, std::string text) {
  PackedMessageValues m;
  m.toUserName = std::move(to);
  m.subject = std::move(subject);
  m.text = std::move(text);
  return m;
}

TEST_F(PacketConversionE2e, TextLongerThanTheBufferComesWholeFromThePacket) {
  std::string text;
  for (int line = 0; line < 875; ++line) text += std::string(79, 'y') + "\r";
  ASSERT_EQ(text.size(), 70000u);
  text[100] = '\0';  // a zero byte inside: written as 0xA7, and recorded
  std::string body;
  for (int line = 0; line < 875; ++line) body += std::string(79, 'y') + "\r\n";
  body[81 + 20] = '\xA7';  // text byte 100: line 2, column 20
  const std::string zer = Convert(BuildPacket({}, {Netmail("Sysop", "Lang", text), Netmail("All", "Kurz", "Kurz\r")}));
  // The long body is made of the text's lines as a short one's is; LEN
  // counts it. The message behind it is read on from where the text ended.
  EXPECT_EQ(zer, NetmailHeader("Sysop", "Lang", 875 * 81, "Null-Bytes, MsgId fehlt") + body +
                     NetmailHeader("All", "Kurz", 6) + "Kurz\r\n");
  EXPECT_EQ(CountLine(), "2");
}

TEST_F(PacketConversionE2e, SoftReturnsAndALastLineWithoutCr) {
  // No end marker behind the last message, and its text ends without CR.
  std::string packet = BuildPacket({}, {Netmail("All", "Weich", "Zeile 1\x8DZeile 2\rEnde ohne CR")});
  packet.resize(packet.size() - 2);
  EXPECT_EQ(Convert(packet), NetmailHeader("All", "Weich", 9 + 9 + 14) + "Zeile 1\r\nZeile 2\r\nEnde ohne CR\r\n");
}

// 0x8D ends a line only in a text that declares no character set; in one
// that does it is a character ("cos\x8D" is "così" in code page 437).
TEST_F(PacketConversionE2e, SoftReturnOnlyWithoutADeclaredCharacterSet) {
  EXPECT_EQ(Convert(BuildPacket(
                {}, {Netmail("All", "Ital", "cos\215a\r"), Netmail("All", "Ital", "\001CHRS: IBMPC 2\rcos\x8D\r")})),
            NetmailHeader("All", "Ital", 8) + "cos\r\na\r\n" +
                Crlf({"EMP: All@2:2480/5", "ABS: Hans Meier@2:2480/5", "BET: Ital", "EDA: 19970301120509W+1",
                      "MID: ", "ROT: 2:2480/5!2480/5", "X_C:", "X-XP-NTP: 30", "X-Charset: IBMPC 2", "ERR: MsgId fehlt",
                      "LEN: 22", "", "\001CHRS: IBMPC 2", "cos\x8D"}));
}

// A packet cut off converts what there is, the message cut there marked and
// all in its body; the packet goes whole into BAD with a line that says
// where it broke, and the run ends as if it had been converted.
TEST_F(PacketConversionE2e, PacketCutInsideALaterMessage) {
  const PackedMessageValues first = Netmail("All", "Eins", "Erste\r");
  const PackedMessageValues second = Netmail("Sysop", "Zwei", "Hallo Welt\r");
  const std::string full = BuildPacket({}, {first, second});
  const std::size_t secondStart = 58 + BuildPackedMessage(first).size();
  const std::size_t secondText = secondStart + 14 + 20 + 6 + 11 + 5;
  const std::string whole = NetmailHeader("All", "Eins", 7) + "Erste\r\n";
  const struct Case {
    const char* what;
    std::size_t size;
    std::string zer;
    const char* where;
  } cases[] = {
      {"in the text", secondText + 5,
       whole + NetmailHeader("Sysop", "Zwei", 7, "Nachricht abgeschnitten, MsgId fehlt") + "Hallo\r\n",
       "endet im Text"},
      // From-name "Hans Mei", no subject, no text.
      {"in the header texts", secondText - 8,
       whole + Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Mei@2:2480/5", "BET: ", "EDA: 19970301120509W+1",
                     "MID: ", "ROT: 2:2480/5!2480/5", "X_C:", "X-XP-NTP: 30",
                     "ERR: Nachricht abgeschnitten, MsgId fehlt, Betreff fehlt", "LEN: 0", ""}),
       "endet im Kopf"},
      // Six bytes of the fixed part hold nothing of the mail.
      {"in the fixed part", secondStart + 6, whole, "endet im Kopf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env.remove("xp/BAD");
    env.makeDir("xp/BAD");
    const std::string packet = full.substr(0, c.size);
    EXPECT_EQ(Convert(packet), c.zer);
    EXPECT_FALSE(env.exists("work/IN.PKT"));
    EXPECT_EQ(env.readFile("xp/BAD/IN.PKT"), packet);
    const std::string log = env.readFile("xp/QUENLIX.LOG");
    EXPECT_NE(log.find(Crlf({"Fido-Paket defekt in Nachricht 2 bei Byte " + std::to_string(c.size) + ": " + c.where,
                             "IN.PKT nach " + env.hostDir() + "BAD verschoben"})),
              std::string::npos)
        << log;
  }
}

}  // namespace
}  // namespace quenlix::test

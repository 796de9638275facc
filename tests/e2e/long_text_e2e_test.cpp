// Texts longer than the message buffer through the program: their end
// lines (tearline, origin, SEEN-BY, PATH, Via) and their top lines get the
// treatment a short text's get, and the body is made of the same lines.
// Expected bytes written by hand from the conversion rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"

namespace quenlix::test {
namespace {

std::string Numbered(const char* form, int i) {
  char text[64];
  std::snprintf(text, sizeof text, form, i);
  return text;
}

// The body of kept lines: each line and CR LF.
std::string Body(const std::vector<std::string>& lines) {
  std::string body;
  for (const std::string& line : lines) body += line + "\r\n";
  return body;
}

RunResult ConvertOne(E2eEnv& env, const std::vector<PackedMessageValues>& messages, bool endMarker = true) {
  std::string packet = BuildPacket({}, messages);
  if (!endMarker) packet.resize(packet.size() - 2);
  env.writeFile("work/IN.PKT", packet);
  return env.run({"-fz", "IN.PKT", "OUT.ZER"});
}

// An 88 KB echomail with its origin, SEEN-BY and PATH at the end: the
// sender comes from the origin (no "Origin fehlt"), the tearline names the
// mailer, SEEN-BY and PATH leave the body as KLUDGE and SEEN-BY say.
TEST(LongTextE2e, EchomailOfEightyEightKilobytesConvertsLikeAShortOne) {
  E2eEnv env;
  env.writeMainConfig({"LOG=NORMAL", "PATH=2:2480/ /FIDO/", "KLUDGE=HEADER", "SEEN-BY=HEADER"});
  env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});

  std::vector<std::string> text;
  for (int i = 0; i < 1100; ++i) text.push_back(Numbered("Zeile %04d: ", i) + std::string(68, 'x'));
  text.push_back("--- T");
  text.push_back(" * Origin: Irgendwo (2:240/7)");
  PackedMessageValues echo;  // packed by 2:2480/5, written at 2:240/7
  echo.text = "AREA:GERMAN.TALK\r" + Kludge("MSGID: 2:240/7 12345678");
  for (const std::string& line : text) echo.text += line + "\r";
  echo.text += "SEEN-BY: 2480/5 240/7\rSEEN-BY: 2480/6\r" + Kludge("PATH: 240/7 2480/5");
  ASSERT_GT(echo.text.size(), 88000u);

  RunResult result = ConvertOne(env, {echo});
  EXPECT_EQ(result.status, 0) << result.out;
  const std::string body = Body(text);
  EXPECT_EQ(env.readFile("work/OUT.ZER"),
            Crlf({"EMP: /FIDO/GERMAN.TALK", "ABS: Hans Meier@2:240/7", "BET: Test", "EDA: 19970301120509W+1",
                  "MID: 2:240/7 12345678", "ROT: 2:2480/5!240/7 2480/5", "MAILER: T", "X_C:", "X-XP-NTP: 30",
                  "X-XP-FTO: All", "F-Kludge: MSGID: 2:240/7 12345678", "F-SeenBy: 2480/5 240/7", "F-SeenBy: 2480/6",
                  "LEN: " + std::to_string(body.size()), ""}) +
                body);
}

// A long netmail: its Via line at the end becomes an F-Via line; the lines
// between top and end are translated as the others and a kludge among them
// is written as an "@" line, as in a short text.
TEST(LongTextE2e, NetmailMiddleIsTranslatedAndItsViaLineIsAHeaderLine) {
  E2eEnv env;
  env.writeMainConfig({"LOG=NORMAL", "VIA=HEADER", "LATIN=JA", "TRANSFORMKLUDGE=JA"});
  env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  env.writeFile("xp/QUENLIX.XLT", Crlf({"[LATIN-1]", "E4 84"}));

  PackedMessageValues mail;  // from 2:2480/7 to the sysop of 2:2480/5
  mail.origNode = 7;
  mail.toUserName = "Sysop";
  mail.text = Kludge("MSGID: 2:2480/7 1") + Kludge("CHRS: LATIN-1 2");
  std::vector<std::string> body = {"@MSGID: 2:2480/7 1", "@CHRS: LATIN-1 2"};
  for (int i = 0; i < 1000; ++i) {
    if (i == 500) {  // some 40 KB in: neither in the head nor in the tail
      mail.text += Kludge("NOTE mitten");
      body.push_back("@NOTE mitten");
    }
    mail.text += Numbered("Zeile %04d M\xE4rz ", i) + std::string(60, 'x') + "\r";
    body.push_back(Numbered("Zeile %04d M\x84rz ", i) + std::string(60, 'x'));
  }
  mail.text += Kludge("Via 2:2480/7 @19970301.120509 FooMail");

  RunResult result = ConvertOne(env, {mail});
  EXPECT_EQ(result.status, 0) << result.out;
  const std::string text = Body(body);
  EXPECT_EQ(
      env.readFile("work/OUT.ZER"),
      Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Meier@2:2480/7", "BET: Test", "EDA: 19970301120509W+1", "MID: 2:2480/7 1",
            "ROT: 2:2480/5!2480/7", "X_C:", "X-XP-NTP: 30", "X-Charset: IBMPC 2", "X-OrgCharSet: LATIN-1 2",
            "F-Via: 2:2480/7 @19970301.120509 FooMail", "LEN: " + std::to_string(text.size()), ""}) +
          text);
}

// A long UTF-8 netmail: its middle is decoded into code page 437 as its
// other lines are, a line longer than the decoder's piece too, and LEN
// counts the decoded body.
TEST(LongTextE2e, Utf8MiddleIsDecodedAsTheOtherLines) {
  E2eEnv env;
  env.writeMainConfig({"LOG=NORMAL"});
  env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  PackedMessageValues mail;  // from 2:2480/7 to the sysop of 2:2480/5
  mail.origNode = 7;
  mail.toUserName = "Sysop";
  mail.text = Kludge("MSGID: 2:2480/7 1") + Kludge("CHRS: UTF-8 4");
  std::vector<std::string> body = {"\x01MSGID: 2:2480/7 1",
                                   "\x01"
                                   "CHRS: UTF-8 4"};
  std::string wide;
  for (int i = 0; i < 20000; ++i) wide += "\xC3\xBC";  // 40,000 bytes of "ü"
  for (int i = 0; i < 1000; ++i) {
    if (i == 500) {
      mail.text += wide + "\r";
      body.push_back(std::string(20000, '\x81'));
    }
    mail.text += Numbered(
                     "Zeile %04d Gr\xC3\xBC\xC3\x9F"
                     "e ",
                     i) +
                 std::string(60, 'x') + "\r";
    body.push_back(Numbered("Zeile %04d Gr\x81\xE1"
                            "e ",
                            i) +
                   std::string(60, 'x'));
  }

  RunResult result = ConvertOne(env, {mail});
  EXPECT_EQ(result.status, 0) << result.out;
  const std::string text = Body(body);
  EXPECT_EQ(env.readFile("work/OUT.ZER"),
            Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Meier@2:2480/7", "BET: Test", "EDA: 19970301120509W+1",
                  "MID: 2:2480/7 1", "ROT: 2:2480/5!2480/7", "X_C:", "X-XP-NTP: 30", "X-Charset: IBMPC 2",
                  "X-OrgCharSet: UTF-8 4", "LEN: " + std::to_string(text.size()), ""}) +
                text);
}

// A character set declared at the end of a long text (beyond what the
// packet run stores) makes 0x8D a character at its top too.
TEST(LongTextE2e, SetDeclaredAtTheEndKeepsTheTopsSoftReturnByte) {
  E2eEnv env;
  env.writeMainConfig({"LOG=NORMAL"});
  env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  PackedMessageValues mail;
  mail.text = "cos\x8D\r";
  std::vector<std::string> body = {"cos\x8D"};
  for (int i = 0; i < 1000; ++i) {
    mail.text += Numbered("Zeile %04d ", i) + std::string(70, 'x') + "\r";
    body.push_back(Numbered("Zeile %04d ", i) + std::string(70, 'x'));
  }
  mail.text += Kludge("CHRS: IBMPC 2");
  body.push_back(
      "\x01"
      "CHRS: IBMPC 2");

  RunResult result = ConvertOne(env, {mail});
  EXPECT_EQ(result.status, 0) << result.out;
  const std::string text = Body(body);
  EXPECT_EQ(env.readFile("work/OUT.ZER"),
            Crlf({"EMP: All@2:2480/5", "ABS: Hans Meier@2:2480/5", "BET: Test", "EDA: 19970301120509W+1",
                  "MID: ", "ROT: 2:2480/5!2480/5", "X_C:", "X-XP-NTP: 30", "X-Charset: IBMPC 2", "ERR: MsgId fehlt",
                  "LEN: " + std::to_string(text.size()), ""}) +
                text);
}

// Line 1 longer than half the buffer, a last line longer than the tail's
// room and without its CR, and the zero bytes that pad a packet without
// its end marker: the lines come whole, the padding does not.
TEST(LongTextE2e, LinesLongerThanHeadOrTailComeWhole) {
  E2eEnv env;
  env.writeMainConfig({"LOG=NORMAL"});
  env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  PackedMessageValues mail;
  mail.text = std::string(40000, 'a') + "\rZweite\r" + std::string(70000, 'b') + std::string(5, '\0');

  RunResult result = ConvertOne(env, {mail}, false);
  EXPECT_EQ(result.status, 0) << result.out;
  const std::string body = Body({std::string(40000, 'a'), "Zweite", std::string(70000, 'b')});
  EXPECT_EQ(env.readFile("work/OUT.ZER"),
            Crlf({"EMP: All@2:2480/5", "ABS: Hans Meier@2:2480/5", "BET: Test", "EDA: 19970301120509W+1",
                  "MID: ", "ROT: 2:2480/5!2480/5", "X_C:", "X-XP-NTP: 30", "ERR: MsgId fehlt",
                  "LEN: " + std::to_string(body.size()), ""}) +
                body);
}

// A text that begins with more zero bytes than the head's room: they are
// passed over as at any line start, and recorded.
TEST(LongTextE2e, ZeroBytesBeforeTheFirstLineFillingTheHead) {
  E2eEnv env;
  env.writeMainConfig({"LOG=NORMAL"});
  env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  PackedMessageValues mail;
  mail.text = std::string(40000, '\0') + "Hallo\r" + std::string(70000, 'c') + "\r";

  RunResult result = ConvertOne(env, {mail});
  EXPECT_EQ(result.status, 0) << result.out;
  const std::string body = Body({"Hallo", std::string(70000, 'c')});
  EXPECT_EQ(env.readFile("work/OUT.ZER"),
            Crlf({"EMP: All@2:2480/5", "ABS: Hans Meier@2:2480/5", "BET: Test", "EDA: 19970301120509W+1",
                  "MID: ", "ROT: 2:2480/5!2480/5", "X_C:", "X-XP-NTP: 30", "ERR: Null-Bytes, MsgId fehlt",
                  "LEN: " + std::to_string(body.size()), ""}) +
                body);
}

// A long file attach of kludge lines only is dropped under DELETE_EMPTY;
// the packet is read on behind it.
TEST(LongTextE2e, DroppedLongMessageLeavesThePacketReadOnBehindIt) {
  E2eEnv env;
  env.writeMainConfig({"LOG=NORMAL", "DELETE_EMPTY=JA"});
  env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  PackedMessageValues attach;
  attach.attribute = 0x0010;  // FIL
  attach.subject = "FOO.ZIP";
  for (int i = 0; i < 700; ++i) attach.text += Kludge("X " + std::string(100, 'k'));
  PackedMessageValues next;
  next.toUserName = "Sysop";
  next.text = "Danach\r";

  RunResult result = ConvertOne(env, {attach, next});
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(env.readFile("work/OUT.ZER"), Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Meier@2:2480/5", "BET: Test",
                                                "EDA: 19970301120509W+1", "MID: ", "ROT: 2:2480/5!2480/5",
                                                "X_C:", "X-XP-NTP: 30", "ERR: MsgId fehlt", "LEN: 8", "", "Danach"}));
}

}  // namespace
}  // namespace quenlix::test

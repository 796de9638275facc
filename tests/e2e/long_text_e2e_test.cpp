// Texts longer than the message buffer through the program: their end
// lines (tearline, origin, SEEN-BY, PATH, Via) and their top lines get the
// treatment a short text's get, and the body is made of the same lines.
// Expected bytes written by hand from the conversion rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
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

// ---- long texts in a declared character set ----

// One body line as it stands in the packet and as the host gets it in code
// page 437, worked out by hand.
struct BodyLine {
  std::string packet;
  std::string host;
};

// The bytes of the fixed part and the header texts in front of the text in
// the message buffer; the buffer holds 64,512 bytes of a message. The
// packet is read in blocks of 64,512 bytes behind its 58-byte header, where
// the first message begins: its block boundary and the buffer's end fall
// on the same text offset.
std::size_t BufferEndInText(const PackedMessageValues& mail) {
  const std::size_t headerTexts =
      mail.dateTime.size() + mail.toUserName.size() + mail.fromUserName.size() + mail.subject.size() + 4;
  return 64512 - 14 - headerTexts;
}

// A text of numbered pattern lines ("Zeile 0001: " and the pattern line),
// with the body the host gets for it.
class PatternText {
 public:
  PatternText(std::string top, std::vector<BodyLine> pattern) : text_(std::move(top)), pattern_(std::move(pattern)) {}

  const std::string& text() const { return text_; }
  const std::string& body() const { return body_; }

  void add(const BodyLine& line) {
    text_ += line.packet + "\r";
    body_ += line.host + "\r\n";
  }
  // Pattern lines while the text is shorter than size.
  void fill(std::size_t size) {
    while (text_.size() < size) addNext();
  }
  // Pattern lines, then a filler line of dots that brings the text to
  // at - 1, where across begins: its first character, of more than one
  // byte, stands across the offset at.
  void placeAcross(std::size_t at, const BodyLine& across) {
    while (text_.size() + next().packet.size() + 1 + 2 <= at - 1) addNext();
    const std::string dots(at - 1 - text_.size() - 1, '.');
    add({dots, dots});
    add(across);
  }

 private:
  BodyLine next() const {
    const BodyLine& line = pattern_[count_ % pattern_.size()];
    const std::string number = Numbered("Zeile %04d: ", static_cast<int>(count_));
    return {number + line.packet, number + line.host};
  }
  void addNext() {
    add(next());
    ++count_;
  }

  std::string text_;
  std::string body_;
  std::vector<BodyLine> pattern_;
  std::size_t count_ = 0;
};

// The top of an echomail from 2:240/7 to GERMAN.TALK in a declared set.
std::string EchomailTop(const std::string& charset) {
  return "AREA:GERMAN.TALK\r" + Kludge("MSGID: 2:240/7 12345678") + Kludge("CHRS: " + charset);
}

// The text ends in a tearline and the origin, then SEEN-BY and PATH, which
// leave the body. The sender is named in the set too.
PackedMessageValues LongEchomail(PatternText& text, const BodyLine& sender, const BodyLine& subject,
                                 const BodyLine& origin) {
  text.fill(88000);
  text.add({"--- FooMail", "--- FooMail"});
  text.add(origin);
  PackedMessageValues echo;
  echo.fromUserName = sender.packet;
  echo.subject = subject.packet;
  echo.text = text.text() + "SEEN-BY: 2480/5 240/7\r" + Kludge("PATH: 240/7 2480/5");
  return echo;
}

std::string ConvertLongEchomail(E2eEnv& env, std::initializer_list<std::string_view> config,
                                const PackedMessageValues& echo) {
  env.writeMainConfig(config);
  env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  RunResult result = ConvertOne(env, {echo});
  EXPECT_EQ(result.status, 0) << result.out;
  return env.readFile("work/OUT.ZER");
}

// The whole message as the host reads it, with its LEN worked out from the
// body written by hand.
std::string ExpectedEchomail(const BodyLine& sender, const BodyLine& subject, const std::string& charset,
                             const std::string& body) {
  return Crlf({"EMP: /FIDO/GERMAN.TALK", "ABS: " + sender.host + "@2:240/7", "BET: " + subject.host,
               "EDA: 19970301120509W+1", "MID: 2:240/7 12345678", "ROT: 2:2480/5!240/7 2480/5", "MAILER: FooMail",
               "X_C:", "X-XP-NTP: 30", "X-XP-FTO: All", "X-Charset: IBMPC 2", "X-OrgCharSet: " + charset,
               "F-Kludge: MSGID: 2:240/7 12345678", "F-Kludge: CHRS: " + charset, "F-SeenBy: 2480/5 240/7",
               "LEN: " + std::to_string(body.size()), ""}) +
         body;
}

// An 88 KB UTF-8 echomail reaches the host in code page 437 all through:
// the lines of its head, those streamed from the packet between head and
// tail, and its last lines, with its LEN. Characters stand across the
// places the text is cut at: the end of the head's room (half the buffer's
// room for the text) and the end of the buffer, which is the packet's block
// boundary.
TEST(LongTextE2e, Utf8EchomailIsDecodedAllThrough) {
  const BodyLine sender{"J\xC3\xBCrgen M\xC3\xBCller", "J\x81rgen M\x81ller"};
  const BodyLine subject{
      "Gr\xC3\xBC\xC3\x9F"
      "e",
      "Gr\x81\xE1"
      "e"};
  PatternText text(EchomailTop("UTF-8 4"),
                   {
                       {"Gr\xC3\xBC\xC3\x9F"
                        "e aus K\xC3\xB6ln, \xC3\x84pfel und \xC3\x96l f\xC3\xBCr J\xC3\xBCrgen",
                        "Gr\x81\xE1"
                        "e aus K\x94ln, \x8Epfel und \x99l f\x81r J\x81rgen"},
                       {"P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 "
                        "\xC3\xBAp\xC4\x9Bl \xC4\x8F\xC3\xA1"
                        "belsk\xC3\xA9 \xC3\xB3"
                        "dy",
                        "Pr\xA1lis zlutoucky kun \xA3pel d\xA0"
                        "belsk\x82 \xA2"
                        "dy"},
                       {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80! "
                        "\xD0\x96\xD1\x83\xD0\xBA \xD0\xB8 \xD0\xA9\xD1\x83\xD0\xBA\xD0\xB0, \xD0\x96\xD0\xA3\xD0\x9A",
                        "Privet, mir! Zhuk i Shchuka, ZHUK"},
                       {"Preis: 5 \xE2\x82\xAC, \xE2\x80\x9EZitat\xE2\x80\x9C \xE2\x80\x93 Ende\xE2\x80\xA6",
                        "Preis: 5 EUR, \"Zitat\" - Ende..."},
                   });
  PackedMessageValues probe;
  probe.fromUserName = sender.packet;
  probe.subject = subject.packet;
  const std::size_t bufferEnd = BufferEndInText(probe);
  text.placeAcross(bufferEnd / 2, {"\xD0\x96\xD0\xA3\xD0\x9A \xD0\xB8 \xD0\x96\xD1\x83\xD0\xBA", "ZHUK i Zhuk"});
  text.placeAcross(bufferEnd, {"\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD", "zlutoucky"});
  const PackedMessageValues echo = LongEchomail(text, sender, subject,
                                                {" * Origin: Caf\xC3\xA9 Gr\xC3\xBC\xC3\x9F"
                                                 "e (2:240/7)",
                                                 " * Origin: Caf\x82 Gr\x81\xE1"
                                                 "e (2:240/7)"});
  ASSERT_EQ(BufferEndInText(echo), bufferEnd);

  E2eEnv env;
  EXPECT_EQ(ConvertLongEchomail(env, {"LOG=NORMAL", "PATH=2:2480/ /FIDO/", "KLUDGE=HEADER", "SEEN-BY=HEADER"}, echo),
            ExpectedEchomail(sender, subject, "UTF-8 4", text.body()));
}

// LATIN-1 with LATIN on: decoded all through too, "(C)" for the copyright
// sign making each of its lines longer. With a QUENLIX.XLT table for the
// set, the table's bytes, one for one, all through.
TEST(LongTextE2e, Latin1EchomailIsDecodedAllThroughUnlessATableServesIt) {
  const BodyLine sender{"J\xFCrgen M\xFCller", "J\x81rgen M\x81ller"};
  const BodyLine subject{"S\xFC\xDF", "S\x81\xE1"};
  const BodyLine german{
      "Gr\xFC\xDF"
      "e aus K\xF6ln, \xC4pfel und \xD6l f\xFCr J\xFCrgen",
      "Gr\x81\xE1"
      "e aus K\x94ln, \x8Epfel und \x99l f\x81r J\x81rgen"};
  const BodyLine french{"tr\xE8s \xE9l\xE9gant, \xE0 No\xEBl, gar\xE7on",
                        "tr\x8As \x82l\x82gant, \x85 No\x89l, gar\x87on"};
  const std::string signs = "\xA9 2026 \xC5se, \xC6r\xF8, \xBD Preis, \xABZitat\xBB";
  const std::string origin =
      " * Origin: Caf\xE9 \xA9 Gr\xFC\xDF"
      "e (2:240/7)";

  {
    PatternText text(EchomailTop("LATIN-1 2"),
                     {german, french, {signs, "(C) 2026 \x8Fse, \x92ro, \xAB Preis, \xAEZitat\xAF"}});
    const PackedMessageValues echo = LongEchomail(text, sender, subject,
                                                  {origin,
                                                   " * Origin: Caf\x82 (C) Gr\x81\xE1"
                                                   "e (2:240/7)"});
    E2eEnv env;
    EXPECT_EQ(ConvertLongEchomail(
                  env, {"LOG=NORMAL", "PATH=2:2480/ /FIDO/", "KLUDGE=HEADER", "SEEN-BY=HEADER", "LATIN=JA"}, echo),
              ExpectedEchomail(sender, subject, "LATIN-1 2", text.body()));
  }
  {
    // The table maps the letters as code page 437 has them, the copyright
    // sign to "c", and leaves the other bytes as they are.
    PatternText text(EchomailTop("LATIN-1 2"),
                     {german, french, {signs, "c 2026 \xC5se, \xC6r\xF8, \xBD Preis, \xABZitat\xBB"}});
    const PackedMessageValues echo = LongEchomail(text, sender, subject,
                                                  {origin,
                                                   " * Origin: Caf\x82 c Gr\x81\xE1"
                                                   "e (2:240/7)"});
    E2eEnv env;
    env.writeFile("xp/QUENLIX.XLT", Crlf({"[LATIN-1]", "FC 81", "DF E1", "F6 94", "C4 8E", "D6 99", "E8 8A", "E9 82",
                                          "E0 85", "EB 89", "E7 87", "A9 63"}));
    EXPECT_EQ(ConvertLongEchomail(
                  env, {"LOG=NORMAL", "PATH=2:2480/ /FIDO/", "KLUDGE=HEADER", "SEEN-BY=HEADER", "LATIN=JA"}, echo),
              ExpectedEchomail(sender, subject, "LATIN-1 2", text.body()));
  }
}

// An 88 KB echomail in code page 866 that declares no set, as robots of
// the Russian nets write it: with DEFAULTCHARSET for its area it is
// decoded all through, 0x8D a letter; without, 0x8D ends a line everywhere.
TEST(LongTextE2e, UndeclaredEchomailTakesTheSetOfItsArea) {
  const BodyLine sender{"\x88\xA2\xA0\xAD", "Ivan"};
  const BodyLine subject{"\x92\xA5\xE1\xE2", "Test"};
  const std::string news = "\x8D\xA0\xA2\xA0\xAB\xEC\xAD\xEB\xA9 \xA3\xAE\xA2\xAE\xE0\xA8\xE2";
  const std::string origin = " * Origin: \x8C\xAE\xE1\xAA\xA2\xA0 (2:240/7)";
  const std::string top = "AREA:GERMAN.TALK\r" + Kludge("MSGID: 2:240/7 12345678");
  auto expected = [](const std::string& from, const std::string& about, const std::vector<std::string>& charset,
                     const std::string& body) {
    std::vector<std::string> head = {"EMP: /FIDO/GERMAN.TALK", "ABS: " + from + "@2:240/7",
                                     "BET: " + about,          "EDA: 19970301120509W+1",
                                     "MID: 2:240/7 12345678",  "ROT: 2:2480/5!240/7 2480/5",
                                     "MAILER: FooMail",        "X_C:",
                                     "X-XP-NTP: 30",           "X-XP-FTO: All"};
    head.insert(head.end(), charset.begin(), charset.end());
    head.insert(head.end(), {"F-Kludge: MSGID: 2:240/7 12345678", "F-SeenBy: 2480/5 240/7",
                             "LEN: " + std::to_string(body.size()), ""});
    std::string text;
    for (const std::string& line : head) text += line + "\r\n";
    return text + body;
  };
  {
    PatternText text(top, {{news, "Navalnyi govorit"}});
    const PackedMessageValues echo = LongEchomail(text, sender, subject, {origin, " * Origin: Moskva (2:240/7)"});
    E2eEnv env;
    EXPECT_EQ(ConvertLongEchomail(env,
                                  {"LOG=NORMAL", "PATH=2:2480/ /FIDO/", "KLUDGE=HEADER", "SEEN-BY=HEADER",
                                   "DEFAULTCHARSET=RU.* NONE", "DEFAULTCHARSET=GERMAN.* CP866"},
                                  echo),
              expected("Ivan", "Test", {"X-Charset: IBMPC 2", "X-OrgCharSet: CP866"}, text.body()));
  }
  {
    // Every pattern line ends at its 0x8D, the rest of it a line of its own.
    PatternText text(top, {{news, ""}});
    const PackedMessageValues echo = LongEchomail(text, sender, subject, {origin, origin});
    std::string body;
    std::size_t at = 0;
    const std::string& bytes = text.body();
    while (at < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", at);
      const std::string line = bytes.substr(at, end - at);
      body += line.starts_with("Zeile ") ? line + "\r\n" + news.substr(1) + "\r\n" : line + "\r\n";
      at = end + 2;
    }
    E2eEnv env;
    EXPECT_EQ(
        ConvertLongEchomail(
            env, {"LOG=NORMAL", "PATH=2:2480/ /FIDO/", "KLUDGE=HEADER", "SEEN-BY=HEADER", "DEFAULTCHARSET=RU.* CP866"},
            echo),
        expected(sender.packet, subject.packet, {}, body));
  }
}

// A first line longer than the head's room, of two-byte characters, cut by
// the room inside one: the character comes whole, as all the others.
TEST(LongTextE2e, Utf8FirstLineLongerThanTheHeadComesWhole) {
  E2eEnv env;
  env.writeMainConfig({"LOG=NORMAL"});
  env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  PackedMessageValues mail;
  std::string first;
  std::string firstHost;
  for (int i = 0; i < 20000; ++i) {
    first += "\xC3\xA4";
    firstHost += "\x84";
  }
  // The head's room ends in the middle of a character.
  ASSERT_EQ(BufferEndInText(mail) / 2 % 2, 1u);
  // The set is declared at the end, among the last lines the scan reads.
  mail.text = first + "\r" + std::string(50000, 'b') + "\r" + Kludge("CHRS: UTF-8 4");

  RunResult result = ConvertOne(env, {mail});
  EXPECT_EQ(result.status, 0) << result.out;
  const std::string body = Body({firstHost, std::string(50000, 'b'),
                                 "\x01"
                                 "CHRS: UTF-8 4"});
  EXPECT_EQ(env.readFile("work/OUT.ZER"),
            Crlf({"EMP: All@2:2480/5", "ABS: Hans Meier@2:2480/5", "BET: Test", "EDA: 19970301120509W+1",
                  "MID: ", "ROT: 2:2480/5!2480/5", "X_C:", "X-XP-NTP: 30", "X-Charset: IBMPC 2",
                  "X-OrgCharSet: UTF-8 4", "ERR: MsgId fehlt", "LEN: " + std::to_string(body.size()), ""}) +
                body);
}

}  // namespace
}  // namespace quenlix::test

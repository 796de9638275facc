// Texts longer than the message buffer through the program: their end
// lines (tearline, origin, SEEN-BY, PATH, Via) and their top lines get the
// treatment a short text's get, and the body is made of the same lines.
// Expected bytes written by hand from the conversion rules.
//
// One table: each row is a packet of one long message (or two), the
// configuration it is converted under, and the buffer the host gets.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"
#include "support/zconnect_mail.h"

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

// Numbered lines from..to-1 of a long text: packetForm and hostForm (with
// their "%04d") followed by xs times 'x', into the text with CR and into the
// body lines as the host gets them.
void AddNumberedLines(int from, int to, const char* packetForm, const char* hostForm, std::size_t xs, std::string& text,
                      std::vector<std::string>& body) {
  for (int i = from; i < to; ++i) {
    text += Numbered(packetForm, i) + std::string(xs, 'x') + "\r";
    body.push_back(Numbered(hostForm, i) + std::string(xs, 'x'));
  }
}

// The header lines of a message from Hans Meier at 2:2480/5 to All without
// a MSGID, up to the X-XP-NTP line.
const std::vector<std::string> kPlainHead = {"EMP: All@2:2480/5",
                                             "ABS: Hans Meier@2:2480/5",
                                             "BET: Test",
                                             "EDA: 19970301120509W+1",
                                             "MID: ",
                                             "ROT: 2:2480/5!2480/5",
                                             "X_C:",
                                             "X-XP-NTP: 30"};

// The head lines, then more, then LEN counted from body, then body.
std::string Mail(std::vector<std::string> head, std::initializer_list<std::string> more, const std::string& body) {
  head.insert(head.end(), more);
  std::string lines;
  for (const std::string& line : head) lines += line + "\r\n";
  return ZConnectMail(lines, body);
}

struct LongTextCase {
  std::vector<std::string> config;  // QUENLIX.CFG
  std::string xlt;                  // QUENLIX.XLT when not empty
  std::vector<PackedMessageValues> messages;
  bool endMarker = true;
  std::string expected;  // OUT.ZER
};

struct LongTextRow {
  const char* name;
  void (*make)(LongTextCase&);
};

void PrintTo(const LongTextRow& row, std::ostream* os) { *os << row.name; }

class LongTextE2e : public ::testing::TestWithParam<LongTextRow> {};

// Every row runs -fz IN.PKT OUT.ZER with LOGDIR and TIMEZONE=W+1 set for
// the host, and has to succeed.
TEST_P(LongTextE2e, ConvertsAsWrittenByHand) {
  LongTextCase c;
  GetParam().make(c);
  if (HasFatalFailure()) return;
  E2eEnv env;
  env.writeMainConfig(c.config);
  env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  if (!c.xlt.empty()) env.writeFile("xp/QUENLIX.XLT", c.xlt);
  std::string packet = BuildPacket({}, c.messages);
  if (!c.endMarker) packet.resize(packet.size() - 2);
  env.writeFile("work/IN.PKT", packet);
  RunResult result = env.run({"-fz", "IN.PKT", "OUT.ZER"});
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(env.readFile("work/OUT.ZER"), c.expected);
}

// An 88 KB echomail with its origin, SEEN-BY and PATH at the end: the
// sender comes from the origin (no "Origin fehlt"), the tearline names the
// mailer, SEEN-BY and PATH leave the body as KLUDGE and SEEN-BY say.
void EchomailOfEightyEightKilobytes(LongTextCase& c) {
  c.config = {"LOG=NORMAL", "PATH=2:2480/ /FIDO/", "KLUDGE=HEADER", "SEEN-BY=HEADER"};
  PackedMessageValues echo;  // packed by 2:2480/5, written at 2:240/7
  echo.text = "AREA:GERMAN.TALK\r" + Kludge("MSGID: 2:240/7 12345678");
  std::vector<std::string> text;
  AddNumberedLines(0, 1100, "Zeile %04d: ", "Zeile %04d: ", 68, echo.text, text);
  for (const char* line : {"--- T", " * Origin: Irgendwo (2:240/7)"}) {
    echo.text += std::string(line) + "\r";
    text.push_back(line);
  }
  echo.text += "SEEN-BY: 2480/5 240/7\rSEEN-BY: 2480/6\r" + Kludge("PATH: 240/7 2480/5");
  ASSERT_GT(echo.text.size(), 88000u);
  c.messages = {echo};
  c.expected =
      ZConnectMail({"EMP: /FIDO/GERMAN.TALK", "ABS: Hans Meier@2:240/7", "BET: Test", "EDA: 19970301120509W+1",
                    "MID: 2:240/7 12345678", "ROT: 2:2480/5!240/7 2480/5", "MAILER: T", "X_C:", "X-XP-NTP: 30",
                    "X-XP-FTO: All", "F-Kludge: MSGID: 2:240/7 12345678", "F-SeenBy: 2480/5 240/7", "F-SeenBy: 2480/6"},
                   Body(text));
}

// A long netmail: its Via line at the end becomes an F-Via line; the lines
// between top and end are translated as the others and a kludge among them
// is written as an "@" line, as in a short text.
void NetmailMiddleTranslatedAndViaLineInTheHeader(LongTextCase& c) {
  c.config = {"LOG=NORMAL", "VIA=HEADER", "LATIN=JA", "TRANSFORMKLUDGE=JA"};
  c.xlt = Crlf({"[LATIN-1]", "E4 84"});
  PackedMessageValues mail;  // from 2:2480/7 to the sysop of 2:2480/5
  mail.origNode = 7;
  mail.toUserName = "Sysop";
  mail.text = Kludge("MSGID: 2:2480/7 1") + Kludge("CHRS: LATIN-1 2");
  std::vector<std::string> body = {"@MSGID: 2:2480/7 1", "@CHRS: LATIN-1 2"};
  AddNumberedLines(0, 500, "Zeile %04d M\xE4rz ", "Zeile %04d M\x84rz ", 60, mail.text, body);
  // Some 40 KB in: neither in the head nor in the tail.
  mail.text += Kludge("NOTE mitten");
  body.push_back("@NOTE mitten");
  AddNumberedLines(500, 1000, "Zeile %04d M\xE4rz ", "Zeile %04d M\x84rz ", 60, mail.text, body);
  mail.text += Kludge("Via 2:2480/7 @19970301.120509 FooMail");
  c.messages = {mail};
  c.expected = ZConnectMail({"EMP: Sysop@2:2480/5", "ABS: Hans Meier@2:2480/7", "BET: Test", "EDA: 19970301120509W+1",
                             "MID: 2:2480/7 1", "ROT: 2:2480/5!2480/7", "X_C:", "X-XP-NTP: 30", "X-Charset: IBMPC 2",
                             "X-OrgCharSet: LATIN-1 2", "F-Via: 2:2480/7 @19970301.120509 FooMail"},
                            Body(body));
}

// A long UTF-8 netmail: its middle is decoded into code page 437 as its
// other lines are, a line longer than the decoder's piece too, and LEN
// counts the decoded body.
void Utf8MiddleDecodedAsTheOtherLines(LongTextCase& c) {
  c.config = {"LOG=NORMAL"};
  PackedMessageValues mail;  // from 2:2480/7 to the sysop of 2:2480/5
  mail.origNode = 7;
  mail.toUserName = "Sysop";
  mail.text = Kludge("MSGID: 2:2480/7 1") + Kludge("CHRS: UTF-8 4");
  std::vector<std::string> body = {"\x01MSGID: 2:2480/7 1",
                                   "\x01"
                                   "CHRS: UTF-8 4"};
  const char* packetForm =
      "Zeile %04d Gr\xC3\xBC\xC3\x9F"
      "e ";
  const char* hostForm =
      "Zeile %04d Gr\x81\xE1"
      "e ";
  AddNumberedLines(0, 500, packetForm, hostForm, 60, mail.text, body);
  std::string wide;
  for (int i = 0; i < 20000; ++i) wide += "\xC3\xBC";  // 40,000 bytes of "ü"
  mail.text += wide + "\r";
  body.push_back(std::string(20000, '\x81'));
  AddNumberedLines(500, 1000, packetForm, hostForm, 60, mail.text, body);
  c.messages = {mail};
  c.expected = ZConnectMail(
      {"EMP: Sysop@2:2480/5", "ABS: Hans Meier@2:2480/7", "BET: Test", "EDA: 19970301120509W+1", "MID: 2:2480/7 1",
       "ROT: 2:2480/5!2480/7", "X_C:", "X-XP-NTP: 30", "X-Charset: IBMPC 2", "X-OrgCharSet: UTF-8 4"},
      Body(body));
}

// A character set declared at the end of a long text (beyond what the
// packet run stores) makes 0x8D a character at its top too.
void SetDeclaredAtTheEndKeepsTheTopsSoftReturnByte(LongTextCase& c) {
  c.config = {"LOG=NORMAL"};
  PackedMessageValues mail;
  mail.text = "cos\x8D\r";
  std::vector<std::string> body = {"cos\x8D"};
  AddNumberedLines(0, 1000, "Zeile %04d ", "Zeile %04d ", 70, mail.text, body);
  mail.text += Kludge("CHRS: IBMPC 2");
  body.push_back(
      "\x01"
      "CHRS: IBMPC 2");
  c.messages = {mail};
  c.expected = Mail(kPlainHead, {"X-Charset: IBMPC 2", "ERR: MsgId fehlt"}, Body(body));
}

// Line 1 longer than half the buffer, a last line longer than the tail's
// room and without its CR, and the zero bytes that pad a packet without
// its end marker: the lines come whole, the padding does not.
void LinesLongerThanHeadOrTailComeWhole(LongTextCase& c) {
  c.config = {"LOG=NORMAL"};
  PackedMessageValues mail;
  mail.text = std::string(40000, 'a') + "\rZweite\r" + std::string(70000, 'b') + std::string(5, '\0');
  c.messages = {mail};
  c.endMarker = false;
  c.expected =
      Mail(kPlainHead, {"ERR: MsgId fehlt"}, Body({std::string(40000, 'a'), "Zweite", std::string(70000, 'b')}));
}

// A text that begins with more zero bytes than the head's room: they are
// passed over as at any line start, and recorded.
void ZeroBytesBeforeTheFirstLineFillingTheHead(LongTextCase& c) {
  c.config = {"LOG=NORMAL"};
  PackedMessageValues mail;
  mail.text = std::string(40000, '\0') + "Hallo\r" + std::string(70000, 'c') + "\r";
  c.messages = {mail};
  c.expected = Mail(kPlainHead, {"ERR: Null-Bytes, MsgId fehlt"}, Body({"Hallo", std::string(70000, 'c')}));
}

// A long text behind a short one, so that the packet's block ends before
// the buffer is full: its end lines begin among the bytes the buffer holds
// and end in the next block, and come whole.
void LongTextBehindAShortOneEndsInTheNextBlock(LongTextCase& c) {
  c.config = {"LOG=NORMAL"};
  PackedMessageValues first;
  first.text = "Vorweg\r";
  PackedMessageValues mail;
  mail.text = std::string(30000, 'a') + "\r" + std::string(20000, 'b') + "\r" + std::string(20000, 'c') + "\r";
  c.messages = {first, mail};
  c.expected = Mail(kPlainHead, {"ERR: MsgId fehlt"}, Body({"Vorweg"})) +
               Mail(kPlainHead, {"ERR: MsgId fehlt"},
                    Body({std::string(30000, 'a'), std::string(20000, 'b'), std::string(20000, 'c')}));
}

// A long file attach of kludge lines only is dropped under DELETE_EMPTY;
// the packet is read on behind it.
void DroppedLongMessageLeavesThePacketReadOnBehindIt(LongTextCase& c) {
  c.config = {"LOG=NORMAL", "DELETE_EMPTY=JA"};
  PackedMessageValues attach;
  attach.attribute = 0x0010;  // FIL
  attach.subject = "FOO.ZIP";
  for (int i = 0; i < 700; ++i) attach.text += Kludge("X " + std::string(100, 'k'));
  PackedMessageValues next;
  next.toUserName = "Sysop";
  next.text = "Danach\r";
  c.messages = {attach, next};
  c.expected =
      Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Meier@2:2480/5", "BET: Test", "EDA: 19970301120509W+1",
            "MID: ", "ROT: 2:2480/5!2480/5", "X_C:", "X-XP-NTP: 30", "ERR: MsgId fehlt", "LEN: 8", "", "Danach"});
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

// The whole message as the host reads it, with its LEN worked out from the
// body written by hand.
std::string ExpectedEchomail(const BodyLine& sender, const BodyLine& subject, const std::string& charset,
                             const std::string& body) {
  return ZConnectMail(
      {"EMP: /FIDO/GERMAN.TALK", "ABS: " + sender.host + "@2:240/7", "BET: " + subject.host, "EDA: 19970301120509W+1",
       "MID: 2:240/7 12345678", "ROT: 2:2480/5!240/7 2480/5", "MAILER: FooMail", "X_C:", "X-XP-NTP: 30",
       "X-XP-FTO: All", "X-Charset: IBMPC 2", "X-OrgCharSet: " + charset, "F-Kludge: MSGID: 2:240/7 12345678",
       "F-Kludge: CHRS: " + charset, "F-SeenBy: 2480/5 240/7"},
      body);
}

// An 88 KB UTF-8 echomail reaches the host in code page 437 all through:
// the lines of its head, those streamed from the packet between head and
// tail, and its last lines, with its LEN. Characters stand across the
// places the text is cut at: the end of the head's room (half the buffer's
// room for the text) and the end of the buffer, which is the packet's block
// boundary.
void Utf8EchomailIsDecodedAllThrough(LongTextCase& c) {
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
  c.config = {"LOG=NORMAL", "PATH=2:2480/ /FIDO/", "KLUDGE=HEADER", "SEEN-BY=HEADER"};
  c.messages = {echo};
  c.expected = ExpectedEchomail(sender, subject, "UTF-8 4", text.body());
}

// LATIN-1 with LATIN on: decoded all through too, "(C)" for the copyright
// sign making each of its lines longer. With a QUENLIX.XLT table for the
// set, the table's bytes, one for one, all through.
const BodyLine kLatinSender{"J\xFCrgen M\xFCller", "J\x81rgen M\x81ller"};
const BodyLine kLatinSubject{"S\xFC\xDF", "S\x81\xE1"};
const BodyLine kLatinGerman{
    "Gr\xFC\xDF"
    "e aus K\xF6ln, \xC4pfel und \xD6l f\xFCr J\xFCrgen",
    "Gr\x81\xE1"
    "e aus K\x94ln, \x8Epfel und \x99l f\x81r J\x81rgen"};
const BodyLine kLatinFrench{"tr\xE8s \xE9l\xE9gant, \xE0 No\xEBl, gar\xE7on",
                            "tr\x8As \x82l\x82gant, \x85 No\x89l, gar\x87on"};
const std::string kLatinSigns = "\xA9 2026 \xC5se, \xC6r\xF8, \xBD Preis, \xABZitat\xBB";
const std::string kLatinOrigin =
    " * Origin: Caf\xE9 \xA9 Gr\xFC\xDF"
    "e (2:240/7)";

void Latin1EchomailIsDecodedAllThrough(LongTextCase& c) {
  PatternText text(EchomailTop("LATIN-1 2"),
                   {kLatinGerman, kLatinFrench, {kLatinSigns, "(C) 2026 \x8Fse, \x92ro, \xAB Preis, \xAEZitat\xAF"}});
  const PackedMessageValues echo = LongEchomail(text, kLatinSender, kLatinSubject,
                                                {kLatinOrigin,
                                                 " * Origin: Caf\x82 (C) Gr\x81\xE1"
                                                 "e (2:240/7)"});
  c.config = {"LOG=NORMAL", "PATH=2:2480/ /FIDO/", "KLUDGE=HEADER", "SEEN-BY=HEADER", "LATIN=JA"};
  c.messages = {echo};
  c.expected = ExpectedEchomail(kLatinSender, kLatinSubject, "LATIN-1 2", text.body());
}

void Latin1EchomailTakesTheBytesOfItsTable(LongTextCase& c) {
  // The table maps the letters as code page 437 has them, the copyright
  // sign to "c", and leaves the other bytes as they are.
  PatternText text(EchomailTop("LATIN-1 2"),
                   {kLatinGerman, kLatinFrench, {kLatinSigns, "c 2026 \xC5se, \xC6r\xF8, \xBD Preis, \xABZitat\xBB"}});
  const PackedMessageValues echo = LongEchomail(text, kLatinSender, kLatinSubject,
                                                {kLatinOrigin,
                                                 " * Origin: Caf\x82 c Gr\x81\xE1"
                                                 "e (2:240/7)"});
  c.config = {"LOG=NORMAL", "PATH=2:2480/ /FIDO/", "KLUDGE=HEADER", "SEEN-BY=HEADER", "LATIN=JA"};
  c.xlt = Crlf(
      {"[LATIN-1]", "FC 81", "DF E1", "F6 94", "C4 8E", "D6 99", "E8 8A", "E9 82", "E0 85", "EB 89", "E7 87", "A9 63"});
  c.messages = {echo};
  c.expected = ExpectedEchomail(kLatinSender, kLatinSubject, "LATIN-1 2", text.body());
}

// An 88 KB echomail in code page 866 that declares no set, as robots of
// the Russian nets write it: with DEFAULTCHARSET for its area it is
// decoded all through, 0x8D a letter; without, 0x8D ends a line everywhere.
const BodyLine kRussianSender{"\x88\xA2\xA0\xAD", "Ivan"};
const BodyLine kRussianSubject{"\x92\xA5\xE1\xE2", "Test"};
const std::string kRussianNews = "\x8D\xA0\xA2\xA0\xAB\xEC\xAD\xEB\xA9 \xA3\xAE\xA2\xAE\xE0\xA8\xE2";
const std::string kRussianOrigin = " * Origin: \x8C\xAE\xE1\xAA\xA2\xA0 (2:240/7)";

std::string RussianTop() { return "AREA:GERMAN.TALK\r" + Kludge("MSGID: 2:240/7 12345678"); }

std::string ExpectedRussianEchomail(const std::string& from, const std::string& about,
                                    std::initializer_list<std::string> charset, const std::string& body) {
  std::vector<std::string> head = {"EMP: /FIDO/GERMAN.TALK", "ABS: " + from + "@2:240/7",
                                   "BET: " + about,          "EDA: 19970301120509W+1",
                                   "MID: 2:240/7 12345678",  "ROT: 2:2480/5!240/7 2480/5",
                                   "MAILER: FooMail",        "X_C:",
                                   "X-XP-NTP: 30",           "X-XP-FTO: All"};
  head.insert(head.end(), charset);
  return Mail(head, {"F-Kludge: MSGID: 2:240/7 12345678", "F-SeenBy: 2480/5 240/7"}, body);
}

void UndeclaredEchomailTakesTheSetOfItsArea(LongTextCase& c) {
  PatternText text(RussianTop(), {{kRussianNews, "Navalnyi govorit"}});
  const PackedMessageValues echo =
      LongEchomail(text, kRussianSender, kRussianSubject, {kRussianOrigin, " * Origin: Moskva (2:240/7)"});
  c.config = {"LOG=NORMAL",     "PATH=2:2480/ /FIDO/",      "KLUDGE=HEADER",
              "SEEN-BY=HEADER", "DEFAULTCHARSET=RU.* NONE", "DEFAULTCHARSET=GERMAN.* CP866"};
  c.messages = {echo};
  c.expected = ExpectedRussianEchomail("Ivan", "Test", {"X-Charset: IBMPC 2", "X-OrgCharSet: CP866"}, text.body());
}

void UndeclaredEchomailOutsideItsAreaSplitsAtEachSoftReturn(LongTextCase& c) {
  // Every pattern line ends at its 0x8D, the rest of it a line of its own.
  PatternText text(RussianTop(), {{kRussianNews, ""}});
  const PackedMessageValues echo =
      LongEchomail(text, kRussianSender, kRussianSubject, {kRussianOrigin, kRussianOrigin});
  std::string body;
  std::size_t at = 0;
  const std::string& bytes = text.body();
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    const std::string line = bytes.substr(at, end - at);
    body += line.starts_with("Zeile ") ? line + "\r\n" + kRussianNews.substr(1) + "\r\n" : line + "\r\n";
    at = end + 2;
  }
  c.config = {"LOG=NORMAL", "PATH=2:2480/ /FIDO/", "KLUDGE=HEADER", "SEEN-BY=HEADER", "DEFAULTCHARSET=RU.* CP866"};
  c.messages = {echo};
  c.expected = ExpectedRussianEchomail(kRussianSender.packet, kRussianSubject.packet, {}, body);
}

// A first line longer than the head's room, made of characters of several
// bytes, with the set declared at the end, among the last lines the scan
// reads: the room ends inside a character, and the character comes whole,
// as all the others.
void FirstLineLongerThanTheHead(LongTextCase& c, const std::string& first, const std::string& firstHost) {
  c.config = {"LOG=NORMAL"};
  PackedMessageValues mail;
  mail.text = first + "\r" + std::string(50000, 'b') + "\r" + Kludge("CHRS: UTF-8 4");
  c.messages = {mail};
  c.expected = Mail(kPlainHead, {"X-Charset: IBMPC 2", "X-OrgCharSet: UTF-8 4", "ERR: MsgId fehlt"},
                    Body({firstHost, std::string(50000, 'b'),
                          "\x01"
                          "CHRS: UTF-8 4"}));
}

// Two-byte characters: the room's end falls behind the first byte of one.
void Utf8FirstLineOfTwoByteCharacters(LongTextCase& c) {
  ASSERT_EQ(BufferEndInText({}) / 2 % 2, 1u);
  std::string first;
  std::string firstHost;
  for (int i = 0; i < 20000; ++i) {
    first += "\xC3\xA4";
    firstHost += "\x84";
  }
  FirstLineLongerThanTheHead(c, first, firstHost);
}

// Four-byte characters behind two letters: the room's end falls behind the
// third byte of one, so the cut backs off three bytes to its lead byte.
// U+1F600 has no form in code page 437 and is named.
void Utf8FirstLineOfFourByteCharacters(LongTextCase& c) {
  ASSERT_EQ((BufferEndInText({}) / 2 - 2) % 4, 3u);
  std::string first = "ab";
  std::string firstHost = "ab";
  for (int i = 0; i < 10000; ++i) {
    first += "\xF0\x9F\x98\x80";
    firstHost += "<U+1F600>";
  }
  FirstLineLongerThanTheHead(c, first, firstHost);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LongTextE2e,
    ::testing::Values(
        LongTextRow{"EchomailOfEightyEightKilobytes", EchomailOfEightyEightKilobytes},
        LongTextRow{"NetmailMiddleTranslatedAndViaLineInTheHeader", NetmailMiddleTranslatedAndViaLineInTheHeader},
        LongTextRow{"Utf8MiddleDecodedAsTheOtherLines", Utf8MiddleDecodedAsTheOtherLines},
        LongTextRow{"SetDeclaredAtTheEndKeepsTheTopsSoftReturnByte", SetDeclaredAtTheEndKeepsTheTopsSoftReturnByte},
        LongTextRow{"LinesLongerThanHeadOrTailComeWhole", LinesLongerThanHeadOrTailComeWhole},
        LongTextRow{"ZeroBytesBeforeTheFirstLineFillingTheHead", ZeroBytesBeforeTheFirstLineFillingTheHead},
        LongTextRow{"LongTextBehindAShortOneEndsInTheNextBlock", LongTextBehindAShortOneEndsInTheNextBlock},
        LongTextRow{"DroppedLongMessageLeavesThePacketReadOnBehindIt", DroppedLongMessageLeavesThePacketReadOnBehindIt},
        LongTextRow{"Utf8EchomailIsDecodedAllThrough", Utf8EchomailIsDecodedAllThrough},
        LongTextRow{"Latin1EchomailIsDecodedAllThrough", Latin1EchomailIsDecodedAllThrough},
        LongTextRow{"Latin1EchomailTakesTheBytesOfItsTable", Latin1EchomailTakesTheBytesOfItsTable},
        LongTextRow{"UndeclaredEchomailTakesTheSetOfItsArea", UndeclaredEchomailTakesTheSetOfItsArea},
        LongTextRow{"UndeclaredEchomailOutsideItsAreaSplitsAtEachSoftReturn",
                    UndeclaredEchomailOutsideItsAreaSplitsAtEachSoftReturn},
        LongTextRow{"Utf8FirstLineOfTwoByteCharacters", Utf8FirstLineOfTwoByteCharacters},
        LongTextRow{"Utf8FirstLineOfFourByteCharacters", Utf8FirstLineOfFourByteCharacters}),
    [](const ::testing::TestParamInfo<LongTextRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace quenlix::test

#include <gtest/gtest.h>

#include <string>

#include "fido_to_zc/line_scan.h"
#include "fido_to_zc/zconnect_message_output.h"
#include "unit/fz_output_capture.h"
#include "unit/fz_test_message.h"

namespace quenlix {
namespace {

using test::ConverterBench;
using test::OutputCapture;
using test::TestFidoMessage;

// For the line kind it is set on, this asks for F- header lines instead of lines in the body.
constexpr ThreeState kHeader{true, true};

// The stages run in this order on the same fields and on the bench's line table. Addressing, date
// and checks are not run, so EDA and ROT stay empty and no ERR line appears unless a test fills
// the fields.
MessageFields Scan(ConverterBench& bench, const std::string& text) {
  TestFidoMessage m;
  m.text = text;
  MessageFields fields = bench.split(m);
  FindArea(fields, *bench.lines);
  ScanMessageLines(bench.run->settings, fields, *bench.lines);
  return fields;
}

// The message written through an output buffer of bufferSize bytes: a
// body that fits goes into it in one piece, one that does not line by line.
std::string WriteThrough(ConverterBench& bench, const MessageFields& fields, std::size_t bufferSize) {
  test::TempDir dir;
  platform::OutputFile out(bufferSize);
  EXPECT_EQ(out.create(dir.path() + "OUT.ZER"), 0);
  WriteZConnectMessage(bench.run->settings, bench.areas->input, out, fields, *bench.lines);
  EXPECT_EQ(out.close(), 0);
  return test::ReadWholeFile(dir.path() + "OUT.ZER");
}

// The writer gets the fields as const: it repairs nothing and takes LEN from what the stages
// counted.
std::string Write(ConverterBench& bench, const MessageFields& fields) {
  OutputCapture capture;
  WriteZConnectMessage(bench.run->settings, bench.areas->input, capture.out, fields, *bench.lines);
  return capture.bytes();
}

TEST(FzMessageOutput, EveryHeaderLineInItsOrder) {
  ConverterBench bench;
  MessageFields f = Scan(bench, "Hallo\r");
  f.receiverText = "Eva@2:241/6";
  f.senderText = "Hans@2:240/5";
  f.subjectText = "Betreff";
  f.edaText = "19970415110500W+1";
  f.msgId = "2:240/5 1";
  f.route = "2:240/5!240/5";
  f.replyId = "2:241/6 2";
  f.fileAttach = true;
  f.fileName = "FOO.ZIP";
  f.mailer = "FooMail";
  // One field feeds several lines: ARQ gives the empty EB: line, the two PGP flags give CRYPT and
  // SIGNED, and the whole text is repeated in X-Fido-Flags.
  f.fidoFlags = "FIL ARQ PGPC PGPS";
  f.crash = true;
  f.charset = "IBMPC 2";
  f.orgCharset = "LATIN-1 2";
  f.orgDate = "5 Jan 97 1:02";
  f.orgId = "<a@b>";
  f.orgRef = "<c@d>";
  // Each item behind a CR becomes a Stichwort line of its own. The CR itself never reaches the
  // output.
  f.keywordText = "\rAscii-Codes unter 32\r*Crashmail*";
  f.errorText = "MsgId fehlt";
  EXPECT_EQ(Write(bench, f),
            "EMP: Eva@2:241/6\r\n"
            "ABS: Hans@2:240/5\r\n"
            "BET: Betreff\r\n"
            "EDA: 19970415110500W+1\r\n"
            "MID: 2:240/5 1\r\n"
            "ROT: 2:240/5!240/5\r\n"
            "BEZ: 2:241/6 2\r\n"
            "FILE: FOO.ZIP\r\n"
            "MAILER: FooMail\r\n"
            "EB:\r\n"
            "CRYPT: PGP\r\n"
            "SIGNED: PGPCLEAR\r\n"
            "X_C:\r\n"
            "X-XP-NTP: 30\r\n"
            "X-XP-ATT: 10\r\n"
            "X-XP_F: 8\r\n"
            "X-Charset: IBMPC 2\r\n"
            "X-OrgCharSet: LATIN-1 2\r\n"
            "X-OrgDat: 5 Jan 97 1:02\r\n"
            "X-XP-ORGMID: <a@b>\r\n"
            "X-XP-ORGREF: <c@d>\r\n"
            "X-Fido-Flags: FIL ARQ PGPC PGPS\r\n"
            "Stichwort: Ascii-Codes unter 32\r\n"
            "Stichwort: *Crashmail*\r\n"
            "ERR: MsgId fehlt\r\n"
            "LEN: 7\r\n"
            "\r\n"
            "Hallo\r\n");
}

TEST(FzMessageOutput, LinesThatDependOnTheKind) {
  // An echomail: the Fido "to" name, and no return receipt line for ARQ.
  ConverterBench echo;
  // LEN counts each line with CR LF: 8 for "AREA:X", 2 for the empty line and 6 for "Text" make
  // 16. EMP still shows the person, as the stage that puts the area path there is not run.
  MessageFields f = Scan(echo, "AREA:X\r\rText\r");
  f.toName = "Alle";
  f.fidoFlags = "ARQ";
  EXPECT_EQ(Write(echo, f),
            "EMP: Eva Muster@2:241/6\r\nABS: Hans Muster@2:240/5\r\nBET: Hallo\r\nEDA: \r\nMID: \r\nROT: \r\n"
            "X_C:\r\nX-XP-NTP: 30\r\nX-XP-FTO: Alle\r\nX-Fido-Flags: ARQ\r\n"
            "LEN: 16\r\n\r\n"
            "AREA:X\r\n\r\nText\r\n");

  // A netmail: RRQ asks for the receipt; no X-XP-FTO line; an empty keyword
  // item writes no Stichwort line.
  ConverterBench net;
  // An empty text still gives a complete message: LEN: 0 and the empty line that ends the header,
  // with nothing behind it.
  f = Scan(net, "");
  f.toName = "Eva";
  f.fidoFlags = "RRQ";
  f.keywordText = "\r\rOrigin fehlt";
  EXPECT_EQ(Write(net, f),
            "EMP: Eva Muster@2:241/6\r\nABS: Hans Muster@2:240/5\r\nBET: Hallo\r\nEDA: \r\nMID: \r\nROT: \r\n"
            "EB:\r\nX_C:\r\nX-XP-NTP: 30\r\nX-Fido-Flags: RRQ\r\nStichwort: Origin fehlt\r\n"
            "LEN: 0\r\n\r\n");
}

TEST(FzMessageOutput, ViaHeaderLinesAndTheFaultyMessage) {
  const std::string netmail =
      "\x01"
      "MSGID: 2:240/5 1\r"
      "\x01"
      "Via 2:240/5 @19970415.120000 Mail\r"
      "Text\r"
      "\x01"
      "VIA 2:241/6\r"  // not the exact case: out of the body, no header line
      "\x01"
      "Via 2:241/7 @y\r";
  const std::string head =
      "EMP: Eva Muster@2:241/6\r\nABS: Hans Muster@2:240/5\r\nBET: Hallo\r\nEDA: \r\nMID: 2:240/5 1\r\nROT: \r\nX_C:\r\nX-XP-NTP: 30\r\n";
  {
    ConverterBench bench;
    bench.run->settings.via = kHeader;
    MessageFields f = Scan(bench, netmail);
    EXPECT_EQ(Write(bench, f), head +
                                   "F-Via: 2:240/5 @19970415.120000 Mail\r\n"
                                   "F-Via: 2:241/7 @y\r\n"
                                   "LEN: 25\r\n\r\n"
                                   "\x01"
                                   "MSGID: 2:240/5 1\r\nText\r\n");
  }
  {
    // A faulty message carries no F- lines; its lines are not the
    // writer's business.
    ConverterBench bench;
    bench.run->settings.via = kHeader;
    MessageFields f = Scan(bench, netmail);
    f.faulty = true;
    EXPECT_EQ(Write(bench, f), head +
                                   "LEN: 25\r\n\r\n"
                                   "\x01"
                                   "MSGID: 2:240/5 1\r\nText\r\n");
  }
  {
    ConverterBench bench;
    bench.run->settings.via = kHeader;
    MessageFields f = Scan(bench,
                           "\x01"
                           "MSGID: 2:240/5 1\rText\r");
    EXPECT_EQ(Write(bench, f), head +
                                   "LEN: 25\r\n\r\n"
                                   "\x01"
                                   "MSGID: 2:240/5 1\r\nText\r\n");
  }
}

TEST(FzMessageOutput, KludgeHeaderLinesFromTheTopOfTheText) {
  // Line 1 is a kludge and is written; the run ends at the first text line.
  ConverterBench bench;
  bench.run->settings.kludge = kHeader;
  MessageFields f = Scan(bench,
                         "\x01"
                         "MSGID: a\r"
                         "\x01"
                         "PID: b\rText\r"
                         "\x01"
                         "NOTE c\r");
  OutputCapture capture;
  WriteKludgeHeaderLines(capture.out, f, *bench.lines);
  EXPECT_EQ(capture.bytes(), "F-Kludge: MSGID: a\r\nF-Kludge: PID: b\r\n");

  ConverterBench empty;
  f = Scan(empty, "Text\rMore\r");
  OutputCapture none;
  WriteKludgeHeaderLines(none.out, f, *empty.lines);
  WriteSeenByHeaderLines(none.out, f, *empty.lines);
  WriteViaHeaderLines(none.out, f, *empty.lines);
  EXPECT_EQ(none.bytes(), "");
}

// No byte of the packet below 0x20 reaches a header line but TAB: an LF is
// dropped (a value wrapped over LF stays whole), any other becomes "_". A
// reader that takes LF for a line end sees no forged header line. The body
// keeps its bytes.
TEST(FzMessageOutput, ControlBytesNeverReachAHeaderLine) {
  ConverterBench bench;
  bench.run->settings.kludge = kHeader;
  bench.run->settings.via = kHeader;
  // Only a CR ends a line, so each LF stays inside its line and reaches the writer. The Via line
  // belongs to the kludges at the top and is also a Via line; with both settings on it is written
  // twice.
  MessageFields f = Scan(bench,
                         "\x01MSGID: 2:240/5 1\nFORGED: x\r"
                         "\x01Via 2:240/5\nEMP: y\r"
                         "Te\nxt\r");
  f.receiverText = "/FIDO/A\nEMP: B";
  f.subjectText = "Betreff\x1b[2J";
  f.mailer = "Foo\tMail\x01";
  f.fileAttach = true;
  // A CR inside a plain value becomes "_". In keywordText below it is the separator instead and
  // starts a new item, while the LF between A and B is dropped.
  f.fileName = "X\rY";
  f.keywordText = "\rA\nB";
  // The body is not filtered: "Te", LF and "xt" are 5 bytes, and with CR LF they make LEN 7.
  EXPECT_EQ(Write(bench, f),
            "EMP: /FIDO/AEMP: B\r\n"
            "ABS: Hans Muster@2:240/5\r\n"
            "BET: Betreff_[2J\r\n"
            "EDA: \r\n"
            "MID: 2:240/5 1FORGED: x\r\n"
            "ROT: \r\n"
            "FILE: X_Y\r\n"
            "MAILER: Foo\tMail_\r\n"
            "X_C:\r\n"
            "X-XP-NTP: 30\r\n"
            "X-XP-ATT: 10\r\n"
            "F-Kludge: MSGID: 2:240/5 1FORGED: x\r\n"
            "F-Kludge: Via 2:240/5EMP: y\r\n"
            "F-Via: 2:240/5EMP: y\r\n"
            "Stichwort: AB\r\n"
            "LEN: 7\r\n"
            "\r\n"
            "Te\nxt\r\n");

  ConverterBench echo;
  echo.run->settings.seenBy = kHeader;
  // SEEN-BY lines have a writer of their own, so the LF rule is checked there separately. The area
  // line makes this an echomail.
  MessageFields e = Scan(echo, "AREA:X\rText\r * Origin: O (2:240/5)\rSEEN-BY: 240/5\nEMP: z\r");
  OutputCapture capture;
  WriteSeenByHeaderLines(capture.out, e, *echo.lines);
  EXPECT_EQ(capture.bytes(), "F-SeenBy: 240/5EMP: z\r\n");
}

// The body goes into the output buffer in one piece when it fits there and
// line by line when it does not, or when its summed length falls short of
// its lines: the same bytes either way, dropped lines left out, a kludge
// line shown as an "@" line.
TEST(FzMessageOutput, BodyBytesWhetherOrNotTheyFitTheBuffer) {
  const std::string expected = "@FOO bar\r\n\r\nWorld\r\n";
  for (const std::size_t bufferSize : {std::size_t{4096}, std::size_t{64}}) {
    for (const std::uint32_t shortBy : {0u, 5u}) {
      ConverterBench bench;
      bench.run->settings.transformKludge = true;
      MessageFields f = Scan(bench,
                             "Hello\r"
                             "\x01"
                             "FOO bar\r\rWorld\r");
      bench.lines->keepInBody[1] = false;
      f.bodyLength = 19 - shortBy;
      const std::string bytes = WriteThrough(bench, f, bufferSize);
      const std::string len = "LEN: " + std::to_string(19 - shortBy) + "\r\n\r\n";
      ASSERT_NE(bytes.find(len), std::string::npos) << bufferSize << " " << shortBy;
      EXPECT_EQ(bytes.substr(bytes.find(len) + len.size()), expected) << bufferSize << " " << shortBy;
    }
  }
}

// Short lines are copied in a piece of fixed size: lines just below, at and
// above that size, an empty line and a last line without its CR all keep
// their bytes, with nothing of the next line or behind the text in them.
TEST(FzMessageOutput, BodyLinesOfEveryLengthAroundTheShortCopy) {
  std::string text;
  std::string expected;
  for (const std::size_t length : {0, 1, 79, 80, 81, 200, 3}) {
    std::string line;
    for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('a' + (length + i) % 26);
    text += line + "\r";
    expected += line + "\r\n";
  }
  text.pop_back();  // the last line without its CR
  for (const std::size_t bufferSize : {std::size_t{4096}, std::size_t{64}}) {
    ConverterBench bench;
    const MessageFields f = Scan(bench, text);
    const std::string bytes = WriteThrough(bench, f, bufferSize);
    const std::string len = "LEN: " + std::to_string(expected.size()) + "\r\n\r\n";
    ASSERT_NE(bytes.find(len), std::string::npos) << bufferSize;
    EXPECT_EQ(bytes.substr(bytes.find(len) + len.size()), expected) << bufferSize;
  }
}

}  // namespace
}  // namespace quenlix

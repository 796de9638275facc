// Whole packed messages through ConvertFidoMessage, each compared byte for
// byte with the ZConnect message written by hand from the rules of sender,
// receiver and route, the checks and the character set passes.
#include <gtest/gtest.h>

#include <string>

#include "config/run.h"
#include "fido_to_zc/fido_message_converter.h"
#include "formats/packet_header.h"
#include "support/text_lines.h"
#include "unit/fz_output_capture.h"
#include "unit/fz_test_message.h"

namespace quenlix {
namespace {

using Packed = test::TestFidoMessage;
using test::Crlf;

std::string Cr(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += '\r';
  }
  return text;
}

// The converter bench of a run in 1997 with the board path /FIDO/ for a
// packet to 2:240/5, writing through a small buffer into a file that is
// read back whole.
class Converter {
 public:
  Converter() {
    bench_.run->settings.centuryText = "19";
    bench_.run->settings.boardPath = "/FIDO/";
    bench_.areas->addresses.receiver3D = "2:240/5";
  }
  Settings& settings() { return bench_.run->settings; }
  quenlix::Run& run() { return *bench_.run; }

  std::string convert(const Packed& m) {
    const std::uint32_t bufferBytes = bench_.load(m);
    test::OutputCapture capture;
    EXPECT_TRUE(ConvertFidoMessage(*bench_.run, *bench_.areas, capture.out, *bench_.lines, bufferBytes,
                                   static_cast<std::int32_t>(m.text.size()), false));
    return capture.bytes();
  }

 private:
  test::ConverterBench bench_;
};

TEST(ConverterStages, Echomail) {
  Converter c;
  Packed m;
  m.origNet = 2476, m.origNode = 7, m.destNet = 240, m.destNode = 5;
  m.toUserName = "All", m.fromUserName = "Hans Muster", m.subject = "Test";
  m.text = Cr({"AREA:GERMAN.TALK", "\x01MSGID: 2:2476/7 1234abcd", "\x01PID: FooMail 1.0", "Hallo Welt", "--- FooMail",
               " * Origin: Irgendwo (2:2476/7)", "SEEN-BY: 240/5 2476/7", "\x01PATH: 2476/7"});
  EXPECT_EQ(c.convert(m), Crlf({"EMP: /FIDO/GERMAN.TALK", "ABS: Hans Muster@2:2476/7", "BET: Test",
                                "EDA: 19970415110500W+1", "MID: 2:2476/7 1234abcd", "ROT: 2:240/5!2476/7",
                                "MAILER: FooMail 1.0", "X_C:", "X-XP-NTP: 30", "X-XP-FTO: All", "LEN: 136", "",
                                "AREA:GERMAN.TALK", "\x01MSGID: 2:2476/7 1234abcd", "\x01PID: FooMail 1.0",
                                "Hallo Welt", "--- FooMail", " * Origin: Irgendwo (2:2476/7)", "\x01PATH: 2476/7"}));
}

// A netmail from a point in zone 1 to a point of the packet's receiver, with
// INTL, FMPT, TOPT and two Via lines; the two Via systems make it crash.
Packed PointNetmail() {
  Packed m;
  m.origNet = 105, m.origNode = 42, m.destNet = 240, m.destNode = 5, m.attribute = 0x0001;
  m.toUserName = "Eva", m.fromUserName = "Hans Muster", m.subject = "Gruss";
  m.text = Cr({"\x01INTL 2:240/5 1:105/42",
               "\x01"
               "FMPT 3",
               "\x01TOPT 1", "\x01MSGID: 1:105/42.3 0badcafe", "\x01REPLY: 2:240/5.1 12345678", "Hallo Eva",
               "\x01Via 1:105/42 @19970415.100000 FooMail", "\x01Via 2:240/5 @19970415.110000 FooMail"});
  return m;
}

TEST(ConverterStages, NetmailWithPointsIntlAndVia) {
  Converter c;
  const std::string head = Crlf({"EMP: Eva@2:240/5.1", "ABS: Hans Muster@1:105/42.3", "BET: Gruss",
                                 "EDA: 19970415110500W+1", "MID: 1:105/42.3 0badcafe", "ROT: 2:240/5!105/42 240/5",
                                 "BEZ: 2:240/5.1 12345678", "X_C:", "X-XP-NTP: 30", "X-XP_F: 8", "X-Fido-Flags: PVT"});
  EXPECT_EQ(c.convert(PointNetmail()),
            head + Crlf({"Stichwort: *Crashmail*", "LEN: 189", "", "\x01INTL 2:240/5 1:105/42",
                         "\x01"
                         "FMPT 3",
                         "\x01TOPT 1", "\x01MSGID: 1:105/42.3 0badcafe", "\x01REPLY: 2:240/5.1 12345678", "Hallo Eva",
                         "\x01Via 1:105/42 @19970415.100000 FooMail", "\x01Via 2:240/5 @19970415.110000 FooMail"}));

  // The same with kludges and Via lines as header lines: the header block
  // and the Via lines leave the body.
  Converter h;
  h.settings().kludge = {true, true};
  h.settings().via = {true, true};
  EXPECT_EQ(h.convert(PointNetmail()),
            head + Crlf({"F-Kludge: INTL 2:240/5 1:105/42", "F-Kludge: FMPT 3", "F-Kludge: TOPT 1",
                         "F-Kludge: MSGID: 1:105/42.3 0badcafe", "F-Kludge: REPLY: 2:240/5.1 12345678",
                         "F-Via: 1:105/42 @19970415.100000 FooMail", "F-Via: 2:240/5 @19970415.110000 FooMail",
                         "Stichwort: *Crashmail*", "LEN: 11", "", "Hallo Eva"}));
}

TEST(ConverterStages, GatewayMail) {
  Converter c;
  c.settings().transformGate = true;
  Packed m;
  m.origNet = 240, m.origNode = 1, m.destNet = 240, m.destNode = 5;
  m.toUserName = "Eva", m.fromUserName = "Gate", m.subject = "Re: Frage";
  m.text = Cr({"\x01MSGID: 2:240/1 11112222", "FROM: John Doe <jd@example.com>", "Hallo"});
  EXPECT_EQ(c.convert(m),
            Crlf({"EMP: Eva@2:240/5", "ABS: jd # example.com@2:240/1 (John Doe)", "BET: Re: Frage",
                  "EDA: 19970415110500W+1", "MID: 2:240/1 11112222", "ROT: 2:240/5!240/1", "X_C:", "X-XP-NTP: 30",
                  "LEN: 66", "", "\x01MSGID: 2:240/1 11112222", "FROM: John Doe <jd@example.com>", "Hallo"}));
}

TEST(ConverterStages, TranslatedMail) {
  Converter c;
  c.settings().latin = true;
  XlatTables& x = c.run().xlat;
  x.count = 1;
  x.tables[0].name = "LATIN-1";
  for (int i = 0; i < 128; ++i) x.tables[0].map[i] = static_cast<std::uint8_t>(0x80 + i);
  x.tables[0].map[0xFC - 0x80] = 0x81;  // u umlaut
  x.tables[0].map[0xF6 - 0x80] = 0x94;  // o umlaut
  x.tables[0].map[0xDF - 0x80] = 0xE1;  // sharp s
  Packed m;
  m.origNet = 240, m.origNode = 1, m.destNet = 240, m.destNode = 5;
  m.toUserName = "Eva", m.fromUserName = "J\xFCrgen",
  m.subject =
      "Gr\xFC\xDF"
      "e";
  m.text = Cr({"\x01MSGID: 2:240/1 abcdef01",
               "\x01"
               "CHRS: LATIN-1 2",
               "Sch\xF6n"});
  EXPECT_EQ(c.convert(m),
            Crlf({"EMP: Eva@2:240/5", "ABS: J\x81rgen@2:240/1",
                  "BET: Gr\x81\xE1"
                  "e",
                  "EDA: 19970415110500W+1", "MID: 2:240/1 abcdef01", "ROT: 2:240/5!240/1", "X_C:", "X-XP-NTP: 30",
                  "X-Charset: IBMPC 2", "X-OrgCharSet: LATIN-1 2", "LEN: 51", "", "\x01MSGID: 2:240/1 abcdef01",
                  "\x01"
                  "CHRS: LATIN-1 2",
                  "Sch\x94n"}));
}

// A gateway mail after the first pass: it declares IBMPC 2 by then, so the
// gateway pass translates once more with table 1.
TEST(ConverterStages, GatewayPassAfterFirstPass) {
  Converter c;
  c.settings().latin = true;
  c.settings().gateXlat = true;
  XlatTables& x = c.run().xlat;
  x.count = 1;
  x.tables[0].name = "LATIN-1";
  for (int i = 0; i < 128; ++i) x.tables[0].map[i] = static_cast<std::uint8_t>(0x80 + i);
  x.tables[0].map[0xE4 - 0x80] = 0x84;
  x.tables[0].map[0x84 - 0x80] = 0x8E;
  Packed m;
  m.origNet = 240, m.origNode = 1, m.destNet = 240, m.destNode = 5;
  m.toUserName = "Eva", m.fromUserName = "Gate", m.subject = "\xE4";
  m.text = Cr({"\x01MSGID: 2:240/1 abcdef02",
               "\x01"
               "CHRS: LATIN-1 2",
               "FROM: jd@example.com", "\xE4"});
  EXPECT_EQ(c.convert(m),
            Crlf({"EMP: Eva@2:240/5", "ABS: Gate@2:240/1", "BET: \x8E", "EDA: 19970415110500W+1",
                  "MID: 2:240/1 abcdef02", "ROT: 2:240/5!240/1", "X_C:", "X-XP-NTP: 30", "X-Charset: IBMPC 2",
                  "X-OrgCharSet: IBMPC 2", "LEN: 69", "", "\x01MSGID: 2:240/1 abcdef02",
                  "\x01"
                  "CHRS: LATIN-1 2",
                  "FROM: jd@example.com", "\x8E"}));
}

TEST(ConverterStages, NetmailWithoutMsgIdUnderTwoPatterns) {
  Packed m;
  m.origNet = 240, m.origNode = 1, m.destNet = 240, m.destNode = 5;
  m.toUserName = "Eva", m.fromUserName = "Hans Muster", m.subject = "Test";
  m.text = Cr({"\x01PID: FooMail 1.0",
               "\x01"
               "FLAGS DIR",
               "Hallo"});
  const std::string head =
      Crlf({"EMP: Eva@2:240/5", "ABS: Hans Muster@2:240/1", "BET: Test", "EDA: 19970415110500W+1",
            "MID: ", "ROT: 2:240/5!240/1", "MAILER: FooMail 1.0", "X_C:", "X-XP-NTP: 30", "X-Fido-Flags: DIR"});
  // MARKERROR "........": recorded, not faulty; the kludges become header lines.
  Converter plain;
  plain.settings().kludge = {true, true};
  EXPECT_EQ(plain.convert(m), head + Crlf({"F-Kludge: PID: FooMail 1.0", "F-Kludge: FLAGS DIR", "ERR: MsgId fehlt",
                                           "LEN: 7", "", "Hallo"}));
  // MARKERROR "...X....": faulty, every line in the body, no F-Kludge lines.
  Converter marked;
  marked.settings().kludge = {true, true};
  marked.settings().markError = 0x08;
  EXPECT_EQ(marked.convert(m), head + Crlf({"ERR: MsgId fehlt", "LEN: 38", "", "\x01PID: FooMail 1.0",
                                            "\x01"
                                            "FLAGS DIR",
                                            "Hallo"}));
}

TEST(ConverterStages, EchomailWithUnusableOriginUnderTwoPatterns) {
  Packed m;
  m.origNet = 2476, m.origNode = 7, m.destNet = 240, m.destNode = 5;
  m.toUserName = "All", m.fromUserName = "Hans Muster", m.subject = "Test";
  m.text = Cr({"AREA:GERMAN.TALK", "\x01PID: FooMail 1.0", "Text ohne Adresse", " * Origin: Irgendwo (keine Adresse)",
               "SEEN-BY: 240/5", "\x01PATH: 2476/7"});
  const std::string head =
      Crlf({"EMP: /FIDO/GERMAN.TALK", "ABS: Hans Muster@unpublished", "BET: Test", "EDA: 19970415110500W+1",
            "MID: ", "ROT: 2:240/5!2476/7", "MAILER: FooMail 1.0", "X_C:", "X-XP-NTP: 30", "X-XP-FTO: All"});
  // The missing origin always marks: with MARKERROR "........" the whole
  // text stays and no F- lines are written.
  Converter plain;
  plain.settings().kludge = {true, true};
  plain.settings().seenBy = {true, true};
  EXPECT_EQ(plain.convert(m),
            head + Crlf({"Stichwort: Origin fehlt", "ERR: Adresse unklar, MsgId fehlt", "LEN: 124", "",
                         "AREA:GERMAN.TALK", "\x01PID: FooMail 1.0", "Text ohne Adresse",
                         " * Origin: Irgendwo (keine Adresse)", "SEEN-BY: 240/5", "\x01PATH: 2476/7"}));
  // MARKERROR ".......X": marking has no effect; ERR and Stichwort stay.
  Converter unmarked;
  unmarked.settings().kludge = {true, true};
  unmarked.settings().seenBy = {true, true};
  unmarked.settings().markError = 0x80;
  EXPECT_EQ(unmarked.convert(m), head + Crlf({"F-Kludge: PID: FooMail 1.0", "F-SeenBy: 240/5",
                                              "Stichwort: Origin fehlt", "ERR: Adresse unklar, MsgId fehlt", "LEN: 56",
                                              "", "Text ohne Adresse", " * Origin: Irgendwo (keine Adresse)"}));
}

TEST(ConverterStages, EmptyFileAttachIsDroppedWithDeleteEmpty) {
  Packed m;
  m.origNet = 240, m.origNode = 1, m.destNet = 240, m.destNode = 5, m.attribute = 0x0010;
  m.toUserName = "Eva", m.fromUserName = "Hans", m.subject = "C:\\FILES\\FOO.ZIP";
  m.text = Cr({"\x01MSGID: 2:240/1 00000001", "\x01PID: FooMail 1.0"});
  Converter drop;
  drop.settings().deleteEmpty = true;
  EXPECT_EQ(drop.convert(m), "");

  // One text line behind the first line: converted, with its file name.
  m.text = Cr({"\x01MSGID: 2:240/1 00000001", "Anbei"});
  EXPECT_EQ(drop.convert(m),
            Crlf({"EMP: Eva@2:240/5", "ABS: Hans@2:240/1", "BET: C:\\FILES\\FOO.ZIP", "EDA: 19970415110500W+1",
                  "MID: 2:240/1 00000001", "ROT: 2:240/5!240/1", "FILE: FOO.ZIP", "X_C:", "X-XP-NTP: 30",
                  "X-XP-ATT: 10", "X-Fido-Flags: FIL", "LEN: 33", "", "\x01MSGID: 2:240/1 00000001", "Anbei"}));
}

// LEN of a converted message and the bytes of its body.
void ExpectLenMatchesBody(const std::string& message) {
  const std::size_t len = message.find("\r\nLEN: ");
  ASSERT_NE(len, std::string::npos);
  const std::size_t end = message.find("\r\n\r\n", len);
  ASSERT_NE(end, std::string::npos);
  const std::string value = message.substr(len + 7, end - len - 7);
  EXPECT_EQ(std::to_string(message.size() - end - 4), value);
}

// Header texts and lines beyond every capacity, unbalanced brackets and
// quotes, origin and INTL without their separators: converted without a
// read outside a text, the body as long as LEN says.
TEST(ConverterStages, OverlongAndMalformedTextsStayInBounds) {
  const std::string longName(200, 'N');
  for (bool echomail : {true, false}) {
    for (bool transformGate : {false, true}) {
      Converter c;
      c.settings().transformGate = transformGate;
      c.settings().gateXlat = true;
      c.settings().latin = true;
      c.settings().logLevel = kLogAll;
      XlatTables& x = c.run().xlat;
      x.count = 1;
      x.tables[0].name = "X";
      Packed m;
      m.toUserName = longName;
      m.fromUserName = std::string(150, 'F') + "@" + std::string(100, 'd');
      m.subject = std::string(300, '\\');
      m.dateTime = std::string(40, '9');
      std::string area = echomail ? "AREA:" + std::string(300, 'A') : "Hallo";
      m.text = Cr({area, "FROM: " + std::string(300, '<') + std::string(5, '"') + "(",
                   "\x01MSGID: " + std::string(300, '1'), "\x01INTL " + std::string(300, '2'),
                   "\x01"
                   "FMPT " +
                       std::string(300, '3'),
                   "\x01TOPT " + std::string(300, '4'), "\x01REPLYADDR " + std::string(300, '@'),
                   "\x01"
                   "CHRS: X " +
                       std::string(300, '\xE4'),
                   "\x01Via " + std::string(300, ':'), "\x01Via 2:" + std::string(300, '/'),
                   "\x01Via 2:240/" + std::string(300, '5'), "\x01PATH: " + std::string(300, '7'),
                   " * Origin: " + std::string(300, '(') + std::string(300, ')'),
                   " * Origin: " + std::string(200, '(') + std::string(100, '-') + "1"});
      const std::string out = c.convert(m);
      ASSERT_TRUE(out.starts_with("EMP: ")) << echomail << transformGate;
      ExpectLenMatchesBody(out);
      EXPECT_NE(out.find("\r\nERR: "), std::string::npos);
      // Every header line keeps to its field's capacity (the F- lines of
      // whole text lines are not made here: KLUDGE is on, not HEADER).
      const std::string head = out.substr(0, out.find("\r\n\r\n"));
      std::size_t from = 0;
      while (from < head.size()) {
        std::size_t next = head.find("\r\n", from);
        if (next == std::string::npos) next = head.size();
        EXPECT_LE(next - from, 300u) << head.substr(from, 40);
        from = next + 2;
      }
    }
  }
}

}  // namespace
}  // namespace quenlix

/*
 * Checks how a Fido message text is taken apart line by line: which values its control lines
 * yield, which lines stay in the body and which line numbers are remembered. A message runs
 * through the bench's split, then the area search, then the line scan, and the fields returned
 * hold the results. The keep flags are not in those fields but in the bench's line table, so a
 * test must hold on to its bench to look at them. The flag names are made in a further step behind
 * the scan.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fido_to_zc/line_scan.h"
#include "unit/fz_test_message.h"

namespace quenlix {
namespace {

using test::ConverterBench;
using test::TestFidoMessage;

// The members are on and header, in that order. For the lines each setting governs, the body
// results expected below are the same for kHeader as for kOff: both take the lines out.
constexpr ThreeState kOff{false, false};
constexpr ThreeState kOn{true, false};
constexpr ThreeState kHeader{true, true};

// The first values, the split, the area and the line scan on a text.
MessageFields Scan(ConverterBench& bench, const std::string& text, ViaLineReader readVia = nullptr) {
  TestFidoMessage m;
  m.text = text;
  MessageFields fields = bench.split(m);
  // The area has to be known before the scan, because the scan's results differ between netmail
  // and echomail, for Via lines and for noTextLines for example.
  FindArea(fields, *bench.lines);
  ScanMessageLines(bench.run->settings, fields, *bench.lines, readVia);
  return fields;
}

// The line table counts from 1 and the vector from 0, so the decision on line k is element k - 1.
// The expected lists below are written in line order.
std::vector<bool> Kept(const ConverterBench& bench) {
  std::vector<bool> kept;
  for (std::uint32_t k = 1; k <= bench.lines->count; ++k) kept.push_back(bench.lines->keepInBody[k]);
  return kept;
}

TEST(FzLineScan, AreaAndKind) {
  // The \x01 stands in a literal of its own because a hex escape takes in every hex digit that
  // follows: in "\x01aRea" the a would become part of the number. In the case with 152 blanks, 160
  // - 152 leaves room for 8 letters, so "abcdefghij" ends at H; trimming first would have kept all
  // ten.
  struct Case {
    std::string text;
    std::string area;
  } cases[] = {
      {"AREA:german.talk\rHallo\r", "GERMAN.TALK"},
      {"\x01"
       "aRea:foo\r",
       "FOO"},
      // The name is cut to its 160 bytes before its blanks go.
      {"AREA:" + std::string(200, 'n') + "\r", std::string(160, 'N')},
      {"AREA:" + std::string(152, ' ') + "abcdefghij\r", "ABCDEFGH"},
      {"\x01"
       "AREA:foo\r",
       "FOO"},
      {"AREA: GERMAN.TALK \r", "GERMAN.TALK"},
      {"area:x\r", "X"},
      {"\rAREA:X\rtext\r", "X"},  // the line behind an empty first line
      {"Hello\rAREA:X\r", ""},    // only firstLine counts
      {"AREA:\r", ""},
      {"AREA X\r", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    ConverterBench bench;
    MessageFields fields = Scan(bench, c.text);
    EXPECT_EQ(fields.area.str(), c.area) << testing::PrintToString(c.text);
    // The kind follows from the name alone: an AREA line without a name leaves the message a
    // netmail.
    EXPECT_EQ(fields.netmail, c.area.empty()) << c.text;
  }
}

TEST(FzLineScan, CapturesKludgeValues) {
  ConverterBench bench;
  MessageFields f = Scan(bench,
                         "\x01"
                         "INTL 2:241/6 2:240/5\r"
                         "\x01"
                         "FMPT 3\r"
                         "\x01"
                         "TOPT 7\r"
                         "\x01"
                         "msgid: 2:240/5 0001\r"  // any case, colon dropped
                         "\x01"
                         "MSGID: 2:240/5.3 12345678\r"  // a later line overwrites
                         "\x01"
                         "REPLY: 2:241/6 abcd\r"
                         "\x01"
                         "PID: FooMail 1.0\r"
                         "\x01"
                         "FLAGS DIR\r"
                         "\x01"
                         "CHRS: LATIN-1 2\r"
                         "\x01"
                         "ORIGID: <a@b>\r"
                         "\x01"
                         "ORIGREF: <c@d>\r"
                         "\x01"
                         "REPLYADDR jd@example.com\r"
                         "\x01"
                         "TZUTC: 0100\r"
                         "Text\r");
  EXPECT_EQ(f.intl.str(), "2:241/6 2:240/5");
  // The value 3 is stored with a dot in front of it.
  EXPECT_EQ(f.fromPoint.str(), ".3");
  EXPECT_EQ(f.toPoint.str(), ".7");
  EXPECT_EQ(f.msgId.str(), "2:240/5.3 12345678");
  EXPECT_EQ(f.replyId.str(), "2:241/6 abcd");
  EXPECT_EQ(f.mailer.str(), "FooMail 1.0");
  EXPECT_EQ(f.fidoFlags.str(), "DIR");
  EXPECT_EQ(f.charset.str(), "LATIN-1 2");
  EXPECT_EQ(f.orgId.str(), "<a@b>");
  EXPECT_EQ(f.orgRef.str(), "<c@d>");
  EXPECT_EQ(f.replyAddress.str(), "jd@example.com");
  // Each control line counts, also the msgid line whose value is overwritten later; the line
  // "Text" does not.
  EXPECT_EQ(f.kludgeCount, 13u);
  EXPECT_EQ(f.errorText.str(), "");
  EXPECT_TRUE(f.netmail);
}

TEST(FzLineScan, KludgeSplittingEdges) {
  ConverterBench bench;
  const std::string longValue(100, 'v');
  MessageFields f = Scan(bench,
                         "\x01"
                         "MSGID:2:240/5 abc\r"  // no blank behind the colon
                         "\x01"
                         "CHARSET IBM\nPC\r"  // LF removed from the value
                         "\x01"
                         "ORIGID " +
                             longValue +
                             "\r"  // cut to 80 bytes
                             "\x01"
                             "PATH: 2476/7 240/5\r"
                             "\x01"
                             "REPLY x\x01y\r"  // a kludge inside a kludge
                             "\x01"
                             "PATH: 240/1\r");
  // The keyword ends at the first blank, so here it is "MSGID:2:240/5", which matches nothing. The
  // line still counts as a kludge below.
  EXPECT_EQ(f.msgId.str(), "");
  EXPECT_EQ(f.charset.str(), "IBMPC");
  EXPECT_EQ(f.orgId.str(), std::string(80, 'v'));
  // A second PATH line adds to the route behind a blank, where a second MSGID would replace the
  // first.
  EXPECT_EQ(f.route.str(), "2476/7 240/5 240/1");
  EXPECT_EQ(f.replyId.str(), "x\x01y");
  // The \x01 within the REPLY line causes this text, yet the value is still taken over with the
  // byte in it.
  EXPECT_EQ(f.errorText.str(), "konfuser Kludge, ");
  EXPECT_FALSE(f.faulty);  // MARKERROR position 4 is off
  EXPECT_EQ(f.kludgeCount, 6u);

  ConverterBench marked;
  // Position 4 is counted from 1, so its bit is 1 << 3 = 0x08. The stray \x01 below is the last
  // byte of its line, which is enough to be reported.
  marked.run->settings.markError = 0x08;
  EXPECT_TRUE(Scan(marked,
                   "\x01"
                   "PID a\x01\r")
                  .faulty);
}

TEST(FzLineScan, KeepDecisionsOfAnEchomail) {
  const std::string echomail =
      "AREA:X\r"  // 1
      "\x01"
      "MSGID: 2:240/5 1\r"  // 2
      "\x01"
      "PID: P\r"  // 3
      "\x01"
      "TZUTC: 0100\r"   // 4
      "SEEN-BY: 1/1\r"  // 5 before the origin: text
      "Text\r"          // 6
      "\x01"
      "NOTE x\r"                  // 7 a kludge inside the text
      "--- T\r"                   // 8
      " * Origin: O (2:240/5)\r"  // 9
      "SEEN-BY: 240/5 6\r"        // 10
      "SEEN-BY: 241/1\r"          // 11
      "\x01"
      "PATH: 240/5\r";  // 12
  struct Case {
    ThreeState kludge;
    ThreeState seenBy;
    std::vector<bool> kept;
  } cases[] = {
      {kOn, kOff, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1}},    {kOn, kOn, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {kOn, kHeader, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1}}, {kOff, kOff, {0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0}},
      {kHeader, kOn, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    ConverterBench bench;
    bench.run->settings.kludge = c.kludge;
    bench.run->settings.seenBy = c.seenBy;
    MessageFields f = Scan(bench, echomail);
    ASSERT_EQ(f.lineCount, 12u);
    EXPECT_EQ(Kept(bench), c.kept) << c.kludge.on << c.kludge.header << c.seenBy.on << c.seenBy.header;
    std::uint32_t length = 0;
    for (std::uint32_t k = 1; k <= 12; ++k) {
      // A kept line adds its length and two bytes for its end.
      if (c.kept[k - 1]) length += static_cast<std::uint32_t>(bench.lines->length[k]) + 2;
    }
    EXPECT_EQ(f.bodyLength, length);
    EXPECT_EQ(f.firstSeenBy, c.seenBy.on && !c.seenBy.header ? 0u : 10u);
    EXPECT_EQ(f.originLine, 9u);
    EXPECT_TRUE(f.originSeen);
    EXPECT_EQ(f.firstVia, 0u);
  }

  ConverterBench plain;
  // Two lines of 5 bytes with 2 bytes each for their ends: 7 + 7 = 14.
  EXPECT_EQ(Scan(plain, "Hello\rWorld\r").bodyLength, 14u);
}

// Collects over all calls of the reader, so it is cleared before each scan that is checked.
std::vector<std::string> viaLinesRead;
// Stores a copy of the line, so an entry does not depend on the buffer the view points into.
void RecordVia(MessageFields&, std::string_view line) { viaLinesRead.emplace_back(line); }

TEST(FzLineScan, NetmailViaLines) {
  const std::string netmail =
      "\x01"
      "MSGID: 2:240/5 1\r"  // 1
      "\x01"
      "Via 2:240/5 @x\r"  // 2 in the header block
      "Text\r"            // 3
      "\x01"
      "VIA 2:241/6 @y\r"  // 4 written in upper case
      "\x01"
      "PATH: 240/5\r";  // 5 (PATH in a netmail)
  struct Case {
    ThreeState kludge;
    ThreeState via;
    std::vector<bool> kept;
  } cases[] = {
      {kOn, kOn, {1, 1, 1, 1, 1}},  {kOff, kOn, {0, 1, 1, 1, 0}},  // VIA on keeps them even in a removed header block
      {kOn, kOff, {1, 0, 1, 0, 1}}, {kOn, kHeader, {1, 0, 1, 0, 1}}, {kHeader, kHeader, {0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    ConverterBench bench;
    bench.run->settings.kludge = c.kludge;
    bench.run->settings.via = c.via;
    viaLinesRead.clear();
    MessageFields f = Scan(bench, netmail, RecordVia);
    EXPECT_EQ(Kept(bench), c.kept) << c.kludge.on << c.kludge.header << c.via.on << c.via.header;
    // Unlike firstSeenBy, this is set whether or not the lines stay in the body.
    EXPECT_EQ(f.firstVia, 2u);
    // The reader gets Via lines in message order, with the \x01 in front and in any case, also
    // those that are removed from the body.
    EXPECT_EQ(viaLinesRead, (std::vector<std::string>{"\x01"
                                                      "Via 2:240/5 @x",
                                                      "\x01"
                                                      "VIA 2:241/6 @y"}));
    EXPECT_EQ(f.route.str(), "240/5");  // the reader was a stub; PATH still adds
  }

  // In an echomail a Via line is an ordinary kludge: it stays in the body
  // behind the header block whatever KLUDGE says.
  ConverterBench echo;
  echo.run->settings.kludge = kOff;
  viaLinesRead.clear();
  MessageFields f = Scan(echo,
                         "AREA:X\rText\r"
                         "\x01"
                         "Via 2:240/5\r",
                         RecordVia);
  EXPECT_EQ(Kept(echo), (std::vector<bool>{0, 1, 1}));
  EXPECT_EQ(f.firstVia, 0u);
  EXPECT_TRUE(viaLinesRead.empty());
}

TEST(FzLineScan, GatewayFromLine) {
  // The line is looked for right behind the header block. The value starts at the seventh byte: in
  // "from:abc" the a is the sixth and is lost, leaving "bc".
  struct Case {
    const char* text;
    const char* fromText;
  } cases[] = {
      {"\x01"
       "MSGID: a\rFROM: John Doe <jd@example.com>\rText\r",
       "John Doe <jd@example.com>"},
      {"from:abc\r", "bc"},  // the byte behind the colon is skipped unseen
      {"From: \r", ""},
      {"Text\rFROM: x@y\r", "x@y"},     // line 1 is part of the header block
      {"Text\rMore\rFROM: x@y\r", ""},  // further down it is ordinary text
      {"AREA:X\r"
       "\x01"
       "PID: P\rFrOm: a@b\r",
       "a@b"},
      {"\rFROM: a@b\r", "a@b"},  // line 2 is firstLine here
  };
  for (const Case& c : cases) {
    ConverterBench bench;
    // With KLUDGE off the header lines leave the body, but the FROM line behind them must still be
    // found.
    bench.run->settings.kludge = kOff;
    MessageFields f = Scan(bench, c.text);
    EXPECT_EQ(f.fromText.str(), c.fromText) << testing::PrintToString(std::string(c.text));
  }
  // The line stays in the body even with KLUDGE off: it is not part of the
  // header block.
  ConverterBench bench;
  bench.run->settings.kludge = kOff;
  MessageFields f = Scan(bench,
                         "\x01"
                         "MSGID: a\rFROM: a@b\rText\r");
  EXPECT_TRUE(f.fromLineFound);
  EXPECT_EQ(Kept(bench), (std::vector<bool>{0, 1, 1}));
}

TEST(FzLineScan, NoTextLines) {
  // A line counts as text if it is not the first, not empty and not a kludge. An echomail gives
  // false even when it holds nothing but its AREA line.
  struct Case {
    const char* text;
    bool noTextLines;
  } cases[] = {
      {"\x01"
       "FLAGS x\r"
       "\x01"
       "MSGID: y\r",
       true},
      {"First\r", true},    // the first line does not count
      {"First\r\r", true},  // nor does an empty one
      {"First\rSecond\r", false},
      {"AREA:X\r", false},  // echomail never
  };
  for (const Case& c : cases) {
    ConverterBench bench;
    EXPECT_EQ(Scan(bench, c.text).noTextLines, c.noTextLines) << testing::PrintToString(std::string(c.text));
  }
}

TEST(FzLineScan, TearlineMailerAndOrigin) {
  // The tearline is only a substitute for a PID, so a PID that comes later still replaces the name
  // taken from it.
  struct Case {
    const char* text;
    const char* mailer;
  } cases[] = {
      {"--- FooMail 1.0\r", "FooMail 1.0"},
      {"\x01"
       "PID: Bar\r--- Foo\r",
       "Bar"},
      {"--- Foo\r"
       "\x01"
       "PID: Bar\r",
       "Bar"},                  // a PID anywhere wins
      {"--- A\r--- B\r", "A"},  // the first tearline counts
      {"---\r----\r---\r", ""},
      {"--- \r", ""},
  };
  for (const Case& c : cases) {
    ConverterBench bench;
    EXPECT_EQ(Scan(bench, c.text).mailer.str(), c.mailer) << testing::PrintToString(std::string(c.text));
  }

  ConverterBench bench;
  MessageFields f = Scan(bench,
                         "AREA:X\r"
                         " * Origin: First (2:240/6)\r"
                         "Text\r"
                         " * Origin: Box (Bonn) (2:240/5)\r"
                         "* Origin: not one (1:1/1)\r");
  EXPECT_TRUE(f.originSeen);
  EXPECT_EQ(f.originLine, 4u);
  const std::string_view origin = bench.lines->line(4);
  ASSERT_NE(f.originParenthesis, kNoPosition);
  EXPECT_EQ(static_cast<std::uint32_t>(f.originParenthesis) - bench.lines->start[4], origin.rfind('('));

  ConverterBench none;
  f = Scan(none, "AREA:X\r * Origin: (1:1/1)\r * Origin: no address\r");
  EXPECT_TRUE(f.originSeen);
  EXPECT_EQ(f.originLine, 3u);
  EXPECT_EQ(f.originParenthesis, kNoPosition);
}

TEST(FzLineScan, MessageIdAddress) {
  // An address needs zone, net and node, so "240/5" and "2:240" give nothing. A domain behind @ is
  // cut off, and point 0 is dropped while point 1 stays.
  struct Case {
    const char* msgId;
    const char* address;
  } cases[] = {
      {"2:2476/7.0 1234abcd", "2:2476/7"},
      {"2:240/5@fidonet 12ab", "2:240/5"},
      {"2:240/5.1 12ab", "2:240/5.1"},
      {"2:240/5", "2:240/5"},
      {"240/5 12ab", ""},
      {"2:240 12ab", ""},
      {"<abc@example.com>", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    MessageFields f;
    f.msgId = c.msgId;
    FindMsgIdAddress(f);
    EXPECT_EQ(f.msgIdAddress.str(), c.address) << c.msgId;
  }
}

TEST(FzLineScan, FidoFlags) {
  // Names from a FLAGS line come first, then those of the attribute bits. Bit 0x0400 has no name,
  // so the sixteen bits of 0xFFFF give fifteen names. Of the three blanks behind FLAGS in the IMM
  // case, one ends the keyword and one is trimmed, which leaves one. PGPC needs both the begin and
  // the end line and is not added twice; PGPS also needs the line that begins the signature.
  struct Case {
    std::uint16_t attribute;
    const char* text;
    const char* flags;
    bool crash;
  } cases[] = {
      {0x0003, "", "PVT CRA", true},
      {0x0001,
       "\x01"
       "FLAGS DIR\r",
       "DIR PVT", false},
      {0x0400, "", "", false},
      {0xFFFF, "", "PVT CRA RCV SNT FIL TRS ORP K/S LOC HLD FRQ RRQ RRC ARQ URQ", true},
      {0x0001,
       "\x01"
       "FLAGS PVT\r",
       "PVT PVT", false},  // names are not tested for presence
      {0x0000,
       "\x01"
       "FLAGS   IMM  \r",
       " IMM ", false},  // one blank off each end
      {0x0000, "-----BEGIN PGP MESSAGE-----\rx\r-----end pgp message-----\r", "PGPC", false},
      {0x0000,
       "\x01"
       "FLAGS PGPC\r-----Begin PGP MESSAGE-----\r-----End PGP MESSAGE-----\r",
       "PGPC", false},
      {0x0000, "-----Begin PGP MESSAGE-----\r", "", false},
      {0x0001, "-----Begin PGP SIGNED MESSAGE-----\rx\r-----Begin PGP SIGNATURE-----\ry\r-----End PGP SIGNATURE-----\r",
       "PVT PGPS", false},
      {0x0000, "-----Begin PGP SIGNED MESSAGE-----\r-----End PGP SIGNATURE-----\r", "", false},
  };
  for (const Case& c : cases) {
    ConverterBench bench;
    TestFidoMessage m;
    m.attribute = c.attribute;
    m.text = c.text;
    MessageFields f = bench.split(m);
    FindArea(f, *bench.lines);
    ScanMessageLines(bench.run->settings, f, *bench.lines);
    // Runs after the scan because it adds to the flags text that the scan has filled from the
    // FLAGS line.
    MakeFidoFlags(f);
    EXPECT_EQ(f.fidoFlags.str(), c.flags) << c.attribute << " " << testing::PrintToString(std::string(c.text));
    EXPECT_EQ(f.crash, c.crash) << c.attribute;
  }
}

}  // namespace
}  // namespace quenlix

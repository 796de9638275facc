// The control lines of a packed message made from a ZConnect mail: which
// lines, in which order, and how their values are formed.
#include "zc_to_fido/control_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text_utils.h"

namespace quenlix {
namespace {

PathDefinition Def(std::string_view pattern, std::string_view boardPath, bool forcePath, bool forceSeenBy) {
  PathDefinition definition;
  definition.pattern = pattern;
  definition.boardPath = boardPath;
  definition.forcePath = forcePath;
  definition.forceSeenBy = forceSeenBy;
  return definition;
}

struct Fixture {
  Settings settings;
  PacketAddresses addresses;
  HeaderLineTable table;
  std::array<std::uint8_t, 4096> bytes{};
  MessageWriter out;
  std::string wholeSubject;  // the subject when its field cut it

  Fixture() {
    addresses.receiver3D = "2:240/5";
    out.bytes = bytes.data();
    out.capacity = bytes.size();
  }
  std::string Lines(ZConnectFields& fields, std::string_view messageId = "2:240/5.3 12345678", bool seenBefore = false,
                    std::uint32_t counter = 1) {
    out.length = 0;
    ControlLineContext context{settings, addresses, table, seenBefore, messageId, counter, wholeSubject};
    WriteControlLines(context, fields, out);
    EXPECT_EQ(bytes[out.length], 0) << "text not kept zero-terminated";
    return std::string(reinterpret_cast<const char*>(bytes.data()), out.length);
  }
};

ZConnectFields PointToPoint() {
  ZConnectFields f;
  f.personal = true;
  f.receiver = "Sysop";
  f.toAddressText = "2:240/5";
  f.fromAddressText = "2:240/5";
  f.toPoint = 1;
  f.fromPoint = 3;
  return f;
}

TEST(ControlLines, PersonalMailBetweenPointsOfOneZone) {
  Fixture fx;
  ZConnectFields f = PointToPoint();
  EXPECT_EQ(fx.Lines(f),
            "\x01TOPT 1\r\x01"
            "FMPT 3\r\x01MSGID: 2:240/5.3 12345678\r");

  fx.addresses.zoneCrossing = true;  // FORCEINTL
  ZConnectFields g = PointToPoint();
  EXPECT_EQ(fx.Lines(g),
            "\x01INTL 2:240/5 2:240/5\r\x01TOPT 1\r\x01"
            "FMPT 3\r\x01MSGID: 2:240/5.3 12345678\r");
}

TEST(ControlLines, IntlByTheZonesOfTheMailOrOfThePacket) {
  struct Case {
    bool packetZonesDiffer;  // or FORCEINTL
    std::uint16_t fromZone, toZone;
    const char* toAddress;
    bool intl;
  };
  const Case cases[] = {
      {false, 2, 2, "2:240/5", false},   // netmail inside the zone, as before
      {false, 2, 1, "1:234/56", true},   // to another zone through the boss of this one
      {true, 2, 2, "2:240/5", true},     // the packet's zones differ or FORCEINTL
      {false, 0, 1, "1:234/56", false},  // a sender without zone says nothing about it
  };
  for (const Case& c : cases) {
    Fixture fx;
    fx.addresses.zoneCrossing = c.packetZonesDiffer;
    ZConnectFields f = PointToPoint();
    f.fromZone = c.fromZone;
    f.toZone = c.toZone;
    f.toAddressText = c.toAddress;
    f.toPoint = 0;
    const std::string intl = std::string("\x01INTL ") + c.toAddress + " 2:240/5\r";
    const std::string rest =
        "\x01"
        "FMPT 3\r\x01MSGID: 2:240/5.3 12345678\r";
    EXPECT_EQ(fx.Lines(f), (c.intl ? intl : "") + rest) << c.fromZone << " -> " << c.toAddress;
  }
  // Board mail never carries INTL, whatever the zones.
  Fixture fx;
  ZConnectFields board;
  board.receiver = "/FIDO/TEST";
  board.fromZone = 2;
  board.toZone = 1;
  EXPECT_EQ(fx.Lines(board).find("INTL"), std::string::npos);
}

TEST(ControlLines, AllLinesInTheirOrder) {
  Fixture fx;
  fx.settings.carbonCopy = true;
  fx.settings.gateHeader[0] = "X-Gate: 1";
  fx.settings.gateHeader[1] = "X-Gate: 2";
  fx.settings.gateHeaderCount = 2;
  fx.table.add("EMP: UUCP@2:246/1000");
  fx.table.add("EMP: Otto@2:240/6");
  ZConnectFields f = PointToPoint();
  f.receiver = "UUCP";
  f.receiverCount = 2;
  f.reference = "2:240/6 00000010";
  f.mailer = "CrossPoint v3.11 R";
  f.flagText = "  DIR";
  f.fileAttach = true;
  f.pgpSigned = true;
  f.charset = "IBMPC 2";
  f.origId = "<a@b>";
  f.origRef = "<c@d>";
  f.gateway = true;
  f.gatewayAddress = "box@domain.de";
  EXPECT_EQ(fx.Lines(f),
            "\x01TOPT 1\r\x01"
            "FMPT 3\r\x01MSGID: 2:240/5.3 12345678\r"
            "\x01REPLY: 2:240/6 00000010\r\x01PID: XP+3.11\r\x01"
            "FLAGS  DIR KFS PGPS\r"
            "\x01"
            "CHRS: IBMPC 2\r\x01ORIGID: <a@b>\r\x01ORIREF: <c@d>\r"
            "To: box@domain.de\rX-Gate: 1\rX-Gate: 2\r\r"
            "cc: Otto\r");
}

// The gateway block: "To: ", the configured header lines from the first up
// to an empty one, at most all four, then the empty line.
TEST(ControlLines, GatewayBlockTakesTheHeaderLinesUpToAllFour) {
  struct Case {
    std::vector<std::string> headers;
    std::string block;
  };
  const Case cases[] = {
      {{}, "To: box@domain.de\r\r"},
      {{"X-Gate: 1"}, "To: box@domain.de\rX-Gate: 1\r\r"},
      {{"X-Gate: 1", "", "X-Gate: 3"}, "To: box@domain.de\rX-Gate: 1\r\r"},
      {{"X-Gate: 1", "X-Gate: 2", "X-Gate: 3", "X-Gate: 4"},
       "To: box@domain.de\rX-Gate: 1\rX-Gate: 2\rX-Gate: 3\rX-Gate: 4\r\r"},
  };
  for (const Case& c : cases) {
    Fixture fx;
    for (const std::string& header : c.headers) fx.settings.gateHeader[fx.settings.gateHeaderCount++] = header;
    ZConnectFields f = PointToPoint();
    f.toPoint = 0;
    f.receiver = "UUCP";
    f.gateway = true;
    f.gatewayAddress = "box@domain.de";
    EXPECT_EQ(fx.Lines(f),
              "\x01"
              "FMPT 3\r\x01MSGID: 2:240/5.3 12345678\r" +
                  c.block)
        << c.headers.size();
  }
}

TEST(ControlLines, AWholeSubjectStandsInTheGatewayBlockOrOpensTheText) {
  const std::string subject = std::string(72, 's');
  const std::string head =
      "\x01"
      "FMPT 3\r\x01MSGID: 2:240/5.3 12345678\r";
  {
    Fixture fx;
    fx.wholeSubject = subject;
    fx.settings.carbonCopy = true;
    fx.table.add("EMP: Sysop@2:240/5");
    fx.table.add("EMP: Otto@2:240/6");
    ZConnectFields f = PointToPoint();
    f.toPoint = 0;
    f.receiverCount = 2;
    // Behind the cc lines, the last thing before the text, with an empty
    // line that sets it off.
    EXPECT_EQ(fx.Lines(f), head + "cc: Otto\rSubject: " + subject + "\r\r");
  }
  {
    Fixture fx;
    fx.wholeSubject = subject;
    fx.settings.gateHeader[0] = "X-Gate: 1";
    fx.settings.gateHeaderCount = 1;
    ZConnectFields f = PointToPoint();
    f.toPoint = 0;
    f.receiver = "UUCP";
    f.gateway = true;
    f.gatewayAddress = "box@domain.de";
    // Among the header lines the gateway reads, before their empty line.
    EXPECT_EQ(fx.Lines(f), head + "To: box@domain.de\rX-Gate: 1\rSubject: " + subject + "\r\r");
  }
}

TEST(ControlLines, FlagsLineForms) {
  struct Case {
    std::string flagText;
    bool fileAttach, encrypted, signed_, pgpKludge;
    std::string line;  // empty: no FLAGS line
  };
  const Case cases[] = {
      {" ", true, false, false, true,
       "\x01"
       "FLAGS KFS\r"},
      {"  DIR", false, false, false, true,
       "\x01"
       "FLAGS  DIR\r"},
      {" ", false, true, true, true,
       "\x01"
       "FLAGS PGPC PGPS\r"},
      {" ", false, true, true, false, ""},
      {" ", false, false, false, true, ""},
  };
  for (const Case& c : cases) {
    Fixture fx;
    fx.settings.pgpKludge = c.pgpKludge;
    ZConnectFields f = PointToPoint();
    f.toPoint = f.fromPoint = 0;
    f.flagText = c.flagText;
    f.fileAttach = c.fileAttach;
    f.pgpEncrypted = c.encrypted;
    f.pgpSigned = c.signed_;
    EXPECT_EQ(fx.Lines(f, "x"), "\x01MSGID: x\r" + c.line) << c.flagText;
  }
}

TEST(ControlLines, BoardMailAreaFromThePathDefinition) {
  Fixture fx;
  // This definition comes first in the list but is passed over, since 2:999 does not begin the
  // receiver 2:240/5.
  fx.settings.paths.push_back(Def("2:999", "/OTHER/", false, false));
  fx.settings.paths.push_back(Def("2:240", "/FIDO/", true, false));
  ZConnectFields f;
  f.receiver = "/FIDO/GERMAN.PROG";
  f.toPoint = 1;  // points are no business of board mail
  EXPECT_EQ(fx.Lines(f, ""), "AREA:GERMAN.PROG\r\x01MSGID: \r");
  ASSERT_NE(f.currentPathDefinition, nullptr);
  EXPECT_TRUE(f.currentPathDefinition->forcePath);
  EXPECT_EQ(f.receiver.str(), "GERMAN.PROG");
}

TEST(FindAreaForBoard, BoardPathsAndPatterns) {
  struct Case {
    bool minusH;
    std::string name;
    std::string area;
    int definition;  // index into the list, -1 for none
  };
  const Case cases[] = {
      {false, "/FIDO/GERMAN.PROG", "GERMAN.PROG", 1},
      {false, "/fido/German.Prog", "/fido/German.Prog", -1},  // board paths are compared as written
      {false, "/NET/X", "/NET/X", -1},                        // its pattern does not begin the packet's receiver
      {false, "/EMPTY/X", "/EMPTY/X", -1},                    // an empty pattern never fits
      {true, "/BOX/AREA", "AREA", -1},                        // -h: only its path goes, and no definition
      {true, "/FIDO/AREA", "/FIDO/AREA", -1},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.paths.push_back(Def("1:", "/NET/", false, false));
    settings.paths.push_back(Def("2:240/5", "/FIDO/", false, true));
    settings.paths.push_back(Def("", "/EMPTY/", false, false));
    settings.boardPathGiven = c.minusH;
    settings.boardPath = "/BOX/";
    FieldText name(c.name);
    const PathDefinition* found = FindAreaForBoard(settings, "2:240/5", name);
    EXPECT_EQ(name.str(), c.area) << c.name;
    EXPECT_EQ(found, c.definition < 0 ? nullptr : &settings.paths[static_cast<std::size_t>(c.definition)]) << c.name;
  }
}

TEST(OutgoingMessageId, LaterCopiesGetNewSerials) {
  struct Case {
    std::string id;
    bool seenBefore, personal, newMsgId;
    std::uint32_t counter;
    std::string expected;
  };
  const Case cases[] = {
      // 1 -> 0x80000001 -> 0xc0000001
      {"2:240/5 00000001", true, true, false, 2, "2:240/5 c0000001"},
      {"2:240/5 00000001", false, true, false, 2, "2:240/5 00000001"},  // the first copy
      {"2:240/5 00000001", true, false, false, 2, "2:240/5 00000001"},  // board mail keeps it
      // 0xabcdef01 -> 0xd5e6f780 + 1
      {"2:240/5 ABCDEF01", true, false, true, 1, "2:240/5 d5e6f781"},
      {"1234567", true, true, false, 3, "1234567"},
      {"2:240/5 0000000g", true, true, false, 3, "2:240/5 0000000g"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutgoingMessageId(c.id, c.seenBefore, c.personal, c.newMsgId, c.counter).str(), c.expected)
        << c.id << " " << c.counter;
  }
}

// The serial of a later copy for any value of the buffer's counter, without
// stepping the counter out: 00000001 runs through ffffffff and 00000000 and
// is back after 33 steps, 00000002 never moves (rotated right it is 1).
TEST(OutgoingMessageId, SerialForLargeCountersIsTheSteppedOne) {
  struct Case {
    std::string serial;
    std::uint32_t counter;
    std::string expected;
  };
  const Case cases[] = {
      {"00000001", 1, "80000001"},           {"00000001", 31, "ffffffff"},
      {"00000001", 32, "00000000"},  // the increment wraps
      {"00000001", 33, "00000001"},          {"00000001", 35, "c0000001"},
      {"00000001", 1000000, "80000001"},      // 1000000 = 33 * 30303 + 1
      {"00000001", 4294967295u, "e0000001"},  // 2^32 - 1 = 3 modulo 33
      {"00000002", 4294967295u, "00000002"}, {"ffffffff", 1, "00000000"},
      {"ffffffff", 2, "00000001"},           {"ffffffff", 66, "ffffffff"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutgoingMessageId("2:240/5 " + c.serial, true, true, false, c.counter).str(), "2:240/5 " + c.expected)
        << c.serial << " " << c.counter;
  }

  // Against the rule itself, stepped one by one, for serials of every cycle
  // length and counters past several cycles.
  for (std::uint32_t start : {0x12345678u, 0xABCDEF01u, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFDu}) {
    std::uint32_t stepped = start;
    for (std::uint32_t counter = 1; counter <= 100003; ++counter) {
      stepped = ((stepped >> 1) | (stepped << 31)) + 1u;
      if (counter > 70 && counter % 997 != 0 && counter != 100003) continue;
      ASSERT_EQ(OutgoingMessageId("1:2/3 " + HexLong(start).str(), true, true, false, counter).str(),
                "1:2/3 " + HexLong(stepped).str())
          << HexLong(start).str() << " " << counter;
    }
  }
}

// Hours and minutes of two digits, "-" west of Greenwich, no "+" east; an
// hour count of three digits is written whole.
TEST(TzutcValue, HoursAndMinutesOfTwoDigits) {
  const std::pair<int, std::string> cases[] = {
      {0, "0000"}, {60, "0100"}, {-480, "-0800"}, {330, "0530"}, {-30, "-0030"}, {6000, "10000"},
  };
  for (const auto& [minutes, expected] : cases) EXPECT_EQ(TzutcValue(minutes).str(), expected) << minutes;
}

TEST(ProgramIdentification, FromMailerOrOwnPid) {
  struct Case {
    std::string mailer;
    bool os2;
    std::optional<std::string> ownPid;
    std::string expected;
  };
  // The version is what stands between the v and the next blank, cut to seven characters. Without
  // that blank it is empty, so the second row ends at "XP+". Other mailers pass unchanged, and an
  // own PID overrides both.
  const Case cases[] = {
      {"CrossPoint v3.11 R", false, std::nullopt, "XP+3.11"},
      {"CrossPoint v3.11", false, std::nullopt, "XP+"},
      {"CrossPoint v3.11 R", true, std::nullopt, "XP/2 3.11"},
      {"CrossPoint v3.1234567890 x", false, std::nullopt, "XP+3.12345"},
      {"OpenXP 5.0", false, std::nullopt, "OpenXP 5.0"},
      {"CrossPoint v3.11 R", false, "MyPid 1", "MyPid 1"},
      {"CrossPoint v3.11 R", false, "", ""},  // set to nothing: no PID line
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.os2Host = c.os2;
    // Assigned only when the row has a value, because an unset ownPid and an empty one mean
    // different things.
    if (c.ownPid) settings.ownPid = Text<32>(*c.ownPid);
    EXPECT_EQ(ProgramIdentification(settings, c.mailer).str(), c.expected) << c.mailer;
  }
}

TEST(CarbonCopyLines, OtherReceiversWithoutAddresses) {
  Fixture fx;
  fx.settings.carbonCopy = true;
  fx.table.add("EMP: Anton@2:240/5");
  fx.table.add("BET: Hallo");
  fx.table.add("E\xFCP: Berta@2:240/6");  // already handled: still listed
  fx.table.add("emp: Caesar@2:240/7");
  ZConnectFields f = PointToPoint();
  f.toPoint = f.fromPoint = 0;
  f.receiver = "Anton";
  f.receiverCount = 3;
  // Header names match in any case, the handled form counts too, and a name ends before its @.
  // Anton is missing as the receiver of this copy.
  EXPECT_EQ(fx.Lines(f, "x"), "\x01MSGID: x\rcc: Berta, Caesar\r");
}

TEST(CarbonCopyLines, LongListsWrapAtSeventyCharacters) {
  Fixture fx;
  fx.settings.carbonCopy = true;
  fx.settings.paths.push_back(Def("2:240", "/FIDO/", false, false));
  // Twenty characters each.
  fx.table.add("EMP: Name01-aaaaaaaaaaaaa@2:1/1");
  fx.table.add("EMP: Name02-bbbbbbbbbbbbb@2:1/2");
  fx.table.add("EMP: /FIDO/ME.ME.ME.MEXXXXXX");  // this call's board
  fx.table.add("EMP: Name04-ddddddddddddd@2:1/4");
  fx.table.add("EMP: Name05-eeeeeeeeeeeee@2:1/5");
  // 66 collected + 20 > 70: the line is written before Name05 joins.
  // A long line that is no receiver makes the test too.
  fx.table.add("X-Other: 012345678901234567890123456789012345678901234567890123456789");
  fx.table.add("EMP: /FIDO/LAST");
  ZConnectFields f;
  f.receiver = "/FIDO/ME.ME.ME.MEXXXXXX";
  f.receiverCount = 6;
  EXPECT_EQ(fx.Lines(f, "x"),
            "AREA:ME.ME.ME.MEXXXXXX\r\x01MSGID: x\r"
            "cc: Name01-aaaaaaaaaaaaa, Name02-bbbbbbbbbbbbb, Name04-ddddddddddddd\r"
            "cc: Name05-eeeeeeeeeeeee\r"
            "cc: LAST\r");
}

TEST(CarbonCopyLines, OffWithOneReceiverOrWithoutTheSetting) {
  Fixture fx;
  fx.table.add("EMP: Anton@2:240/5");
  fx.table.add("EMP: Berta@2:240/6");
  ZConnectFields f = PointToPoint();
  f.toPoint = f.fromPoint = 0;
  f.receiver = "Anton";
  f.receiverCount = 2;
  EXPECT_EQ(fx.Lines(f, "x"), "\x01MSGID: x\r");  // CARBONCOPY off
  fx.settings.carbonCopy = true;
  ZConnectFields g = f;
  // The field decides, not the table: two EMP lines are still there, yet a count of 1 gives no cc
  // line.
  g.receiverCount = 1;
  EXPECT_EQ(fx.Lines(g, "x"), "\x01MSGID: x\r");
}

// A text line holds at most 255 bytes before its CR, however many parts
// make it up.
TEST(MessageWriter, LinesAreCutToTwoHundredFiftyFiveBytes) {
  struct Case {
    std::vector<std::string> parts;
    std::size_t kept;
  };
  const Case cases[] = {
      {{std::string(254, 'a')}, 254},
      {{std::string(255, 'a')}, 255},
      {{std::string(256, 'a')}, 255},
      {{std::string(200, 'a'), std::string(55, 'b')}, 255},
      {{std::string(200, 'a'), std::string(100, 'b')}, 255},
  };
  // The inlined form of the control lines cuts the same.
  for (bool inlined : {false, true}) {
    for (const Case& c : cases) {
      std::array<std::uint8_t, 512> bytes{};
      MessageWriter out;
      out.bytes = bytes.data();
      out.capacity = bytes.size();
      std::string whole;
      for (const std::string& part : c.parts) whole += part;
      if (c.parts.size() == 1) {
        EXPECT_TRUE(inlined ? AppendLineParts(out, c.parts[0]) : AppendTextLine(out, c.parts[0]));
      } else {
        EXPECT_TRUE(inlined ? AppendLineParts(out, c.parts[0], c.parts[1])
                            : AppendTextLine(out, {c.parts[0], c.parts[1]}));
      }
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), out.length), whole.substr(0, c.kept) + "\r")
          << whole.size() << " inlined " << inlined;
      EXPECT_EQ(bytes[out.length], 0);
    }
  }
}

// A writer into bytes that spills a full buffer into spilled.
MessageWriter SpillingWriter(std::array<std::uint8_t, 16>& bytes, std::string& spilled) {
  MessageWriter out;
  out.bytes = bytes.data();
  out.capacity = bytes.size();
  out.context = &spilled;
  out.spill = [](void* context, const std::uint8_t* b, std::size_t n) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(b), n);
  };
  return out;
}

// The inlined form appends where the line fits, and spills or refuses
// where it does not, as the general form does.
TEST(MessageWriter, InlinedLinesFitSpillAndRefuseLikeTheGeneralOnes) {
  std::array<std::uint8_t, 16> bytes{};
  bytes.fill(0xEE);
  std::string spilled;
  MessageWriter out = SpillingWriter(bytes, spilled);
  EXPECT_TRUE(AppendLineParts(out, "\x01", "AB: ", std::string_view("cdefghijk")));  // 14 bytes and CR, zero at 15
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), out.length),
            "\x01"
            "AB: cdefghijk\r");
  EXPECT_EQ(bytes[15], 0);
  EXPECT_TRUE(AppendLineParts(out, "x", "y"));  // no room left: spills first
  EXPECT_EQ(spilled,
            "\x01"
            "AB: cdefghijk\r");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), out.length), "xy\r");
  out.spill = nullptr;
  EXPECT_FALSE(AppendLineParts(out, "0123456789", "abc"));  // 3 + 14 would pass the zero's place
  EXPECT_EQ(out.length, 3u);
  EXPECT_EQ(bytes[3], 0);
}

TEST(MessageWriter, SpillsWhenTheBufferIsFullAndNeverWritesBeyondIt) {
  std::array<std::uint8_t, 16> bytes{};
  std::string spilled;
  MessageWriter out = SpillingWriter(bytes, spilled);
  EXPECT_TRUE(AppendTextLine(out, "abcdefgh"));  // 9 bytes
  EXPECT_TRUE(AppendTextLine(out, "ijklmnop"));  // would need 18 with the zero: spills first
  EXPECT_EQ(spilled, "abcdefgh\r");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), out.length), "ijklmnop\r");
  auto spill = out.spill;
  out.spill = nullptr;
  EXPECT_FALSE(AppendTextLine(out, "qrstuvw"));  // no room and nowhere to spill
  EXPECT_EQ(out.length, 9u);
  out.spill = spill;
  EXPECT_FALSE(AppendTextLine(out, std::string(20, 'x')));  // larger than the whole buffer
  EXPECT_EQ(spilled, "abcdefgh\rijklmnop\r");
  EXPECT_EQ(out.length, 0u);
}

}  // namespace
}  // namespace quenlix

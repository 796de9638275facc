// The packet run as the message converter sees it: what each packed message
// looks like when it is handed over, however the packet is cut or sized,
// and the addresses and board path the run leaves for the converter.
#include "fido_to_zc/packet_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/run.h"
#include "formats/packet_header.h"
#include "platform/files.h"
#include "support/e2e_harness.h"
#include "support/packet_builder.h"
#include "support/zconnect_buffer.h"

namespace quenlix {
namespace {

using test::BuildPackedMessage;
using test::BuildPacket;
using test::BuildPacketHeader;
using test::HeaderKind;
using test::PackedMessageValues;
using test::PacketHeaderValues;
using test::ReadZConnectBuffer;

struct Handed {
  std::uint32_t bufferBytes = 0;
  std::int32_t textLength = 0;
  bool overflowed = false;
  std::string stored;                // the message buffer up to its write index
  std::uint64_t textFileOffset = 0;  // where the text begins in the packet
  bool runLineTable = false;         // the run's own work area, not one per packet
  bool cut = false;                  // the packet breaks in this message
};

// The recording converter; a plain function, as the run takes a pointer.
std::vector<Handed>* recorded = nullptr;
std::size_t stopAfter = 0;  // 0: never stop

bool Record(Run&, PacketRunAreas& areas, platform::OutputFile&, MessageLines& lines, std::uint32_t bufferBytes,
            std::int32_t textLength, bool overflowed) {
  Handed h;
  h.runLineTable = &lines == &areas.lines;
  h.bufferBytes = bufferBytes;
  h.textLength = textLength;
  h.overflowed = overflowed;
  h.cut = areas.messageCut;
  h.stored.assign(reinterpret_cast<const char*>(areas.message.bytes.data()), areas.message.writeIndex);
  h.textFileOffset = std::uint64_t{areas.input.textBlockOffset} + areas.input.textStart;
  recorded->push_back(h);
  return stopAfter == 0 || recorded->size() < stopAfter;
}

// The bytes of a message as the run stores it: the message itself, then the
// two bytes that followed it, the next type word or (last) the end marker.
std::string Stored(const PackedMessageValues& m, bool last = false) {
  return BuildPackedMessage(m) + (last ? std::string(2, '\0') : std::string("\x02\x00", 2));
}

std::string TextOf(const Handed& h, const PackedMessageValues& m) {
  std::size_t offset = 14 + m.dateTime.size() + m.toUserName.size() + m.fromUserName.size() + m.subject.size() + 4;
  return h.stored.substr(offset, static_cast<std::size_t>(h.textLength));
}

class PacketRun : public ::testing::Test {
 protected:
  void SetUp() override {
    recorded = &handed;
    stopAfter = 0;
    run = std::make_unique<quenlix::Run>();
    areas = std::make_unique<PacketRunAreas>();
    run->settings.xpDir = env.hostDir();
    run->settings.testMode = true;  // no move into BAD from these tests
    ASSERT_EQ(out.create(env.path("work/OUT.ZER")), 0);
  }
  void TearDown() override { recorded = nullptr; }

  std::uint32_t Convert(const std::string& bytes) {
    env.writeFile("work/TEST.PKT", bytes);
    return ConvertPacketWith(*run, *areas, out, env.path("work/TEST.PKT"), &Record);
  }

  test::E2eEnv env;
  std::unique_ptr<quenlix::Run> run;
  std::unique_ptr<PacketRunAreas> areas;
  platform::OutputFile out;
  std::vector<Handed> handed;
};

PackedMessageValues Mail(std::string to, std::string text) {
  PackedMessageValues m;
  m.toUserName = std::move(to);
  m.text = std::move(text);
  return m;
}

TEST_F(PacketRun, HandsOverEachMessageWholeWithItsTextPlace) {
  PackedMessageValues first = Mail("All", "AREA:TEST\rErste\r");
  PackedMessageValues second = Mail("Sysop", "Zweite\r");
  second.attribute = 0x0101;
  EXPECT_EQ(Convert(BuildPacket({}, {first, second})), 2u);
  ASSERT_EQ(handed.size(), 2u);
  // 14 fixed bytes, "01 Mar 97  13:05:09", "All", "Hans Meier", "Test" with
  // their zero bytes: the first text starts 54 bytes into the message.
  EXPECT_EQ(handed[0].stored, Stored(first));
  EXPECT_EQ(handed[0].bufferBytes, 54u + 16u + 1u);
  EXPECT_EQ(handed[0].textLength, 16);
  EXPECT_FALSE(handed[0].overflowed);
  EXPECT_EQ(handed[0].textFileOffset, 58u + 54u);
  EXPECT_EQ(handed[1].stored, Stored(second, true));
  EXPECT_EQ(handed[1].textLength, 7);
  EXPECT_EQ(handed[1].textFileOffset, 58u + BuildPackedMessage(first).size() + 56u);
  EXPECT_TRUE(handed[0].runLineTable);
  EXPECT_TRUE(handed[1].runLineTable);
}

TEST_F(PacketRun, SoftReturnsAndControlCharacters) {
  PackedMessageValues m = Mail("\x01X\x1F",
                               "a\x8D"
                               "b\r\x01PID: x\r\x8D");
  m.subject = std::string("S\x7F\xE1", 3);
  Convert(BuildPacket({}, {m}));
  ASSERT_EQ(handed.size(), 1u);
  PackedMessageValues expected = m;
  expected.toUserName = "_X_";             // 1 to 31 in a header text become "_"
  expected.text = "a\rb\r\x01PID: x\r\r";  // 0x8D is a CR; the text keeps 0x01
  EXPECT_EQ(handed[0].stored, Stored(expected, true));
}

// In a text that declares its character set, 0x8D is a character: UTF-8
// "\xC4\x8D" (c with caron) and CP437 "\x8D" (i with grave) reach the
// converter whole, wherever the declaration stands. Without one it is a CR.
TEST_F(PacketRun, SoftReturnOnlyWhileNoCharacterSetIsDeclared) {
  const PackedMessageValues utf8 = Mail("All", "Ko\xC4\x8Dka\r\001CHRS: UTF-8 4\r");
  const PackedMessageValues cp437 = Mail("All", "\001chrs IBMPC 2\rcos\x8D\r");
  const PackedMessageValues none = Mail("All",
                                        "\001CHRS:\rcos\x8D"
                                        "a\r");  // no value: none declared
  Convert(BuildPacket({}, {utf8, cp437, none}));
  ASSERT_EQ(handed.size(), 3u);
  EXPECT_EQ(TextOf(handed[0], utf8), utf8.text);
  EXPECT_EQ(TextOf(handed[1], cp437), cp437.text);
  EXPECT_EQ(TextOf(handed[2], none), "\001CHRS:\rcos\ra\r");
}

TEST_F(PacketRun, TextEndingInByteTwoIsNotTakenForTheNextTypeWord) {
  // The bytes 2, 0 alone would already match at the text's last byte and
  // its zero byte; only the zero byte followed by the type word 2, 0 ends a
  // text. Each text below is whole: its last byte, its zero byte and the
  // next type word (or the end marker) follow.
  PackedMessageValues first = Mail("All", "Erste\r\x02");
  PackedMessageValues second = Mail("Sysop", "Zweite\r");
  second.origNode = 77;
  PackedMessageValues third = Mail("All", "\x02");  // nothing but the byte 2
  PackedMessageValues last = Mail("All", "Letzte\x02");
  EXPECT_EQ(Convert(BuildPacket({}, {first, second, third, last})), 4u);
  ASSERT_EQ(handed.size(), 4u);
  EXPECT_EQ(handed[0].textLength, 7);
  EXPECT_EQ(handed[0].stored, Stored(first));
  EXPECT_EQ(handed[1].stored, Stored(second));  // origNode 77 in its place
  EXPECT_EQ(handed[2].textLength, 1);
  EXPECT_EQ(handed[2].stored, Stored(third));
  EXPECT_EQ(handed[3].textLength, 7);
  EXPECT_EQ(handed[3].stored, Stored(last, true));
}

TEST_F(PacketRun, ManyMessagesAcrossBlockBoundaries) {
  // Varied lengths put block boundaries into every part of some message:
  // the fixed part, the header texts, the text, its end.
  std::vector<PackedMessageValues> mails;
  for (int i = 0; i < 3000; ++i) {
    PackedMessageValues m;
    m.origNode = static_cast<std::uint16_t>(i);
    m.subject = std::string(static_cast<std::size_t>(i % 41), 's');
    m.toUserName = "To " + std::to_string(i);
    m.text = "Nr. " + std::to_string(i) + "\r" + std::string(static_cast<std::size_t>(i * 37 % 211), 'x') + "\r";
    mails.push_back(m);
  }
  std::string packet = BuildPacket({}, mails);
  ASSERT_GT(packet.size(), 3u * 64512u);
  EXPECT_EQ(Convert(packet), 3000u);
  ASSERT_EQ(handed.size(), 3000u);
  for (std::size_t i = 0; i < mails.size(); ++i) {
    ASSERT_EQ(handed[i].stored, Stored(mails[i], i + 1 == mails.size())) << "message " << i;
    ASSERT_EQ(handed[i].textLength, static_cast<std::int32_t>(mails[i].text.size()));
  }
}

TEST_F(PacketRun, TextEndFoundWhereverTheBlockBoundaryFalls) {
  // The second text holds a zero byte, a soft return and a 2, 0 that is no
  // end, and ends in the byte 2. A first text of a varied length moves the
  // boundary of the first block (file offset 58 + 64512) through every byte
  // from before the second text to behind the third message's type word.
  PackedMessageValues second = Mail("Sysop", std::string("ab\x8D\0\x02x\x02", 7));
  PackedMessageValues third = Mail("All", "Drei\r");
  third.origNode = 33;
  PackedMessageValues expected = second;
  expected.text = std::string("ab\r\0\x02x\x02", 7);
  const std::size_t boundary = 58 + 64512;
  const std::size_t firstEmpty = BuildPackedMessage(Mail("All", "")).size();
  const std::size_t secondHead = BuildPackedMessage(second).size() - second.text.size() - 1;
  for (std::size_t lead = 0; lead < 16; ++lead) {
    // The second text begins lead bytes after the boundary minus 12.
    const std::size_t firstText = boundary - 12 + lead - 58 - firstEmpty - secondHead;
    PackedMessageValues first = Mail("All", std::string(firstText, 'f'));
    handed.clear();
    EXPECT_EQ(Convert(BuildPacket({}, {first, second, third})), 3u) << lead;
    ASSERT_EQ(handed.size(), 3u) << lead;
    EXPECT_FALSE(handed[0].overflowed) << lead;
    EXPECT_EQ(handed[0].textLength, static_cast<std::int32_t>(firstText)) << lead;
    EXPECT_EQ(handed[1].stored, Stored(expected)) << lead;
    EXPECT_EQ(handed[1].textLength, 7) << lead;
    EXPECT_EQ(handed[1].textFileOffset, boundary - 12 + lead) << lead;
    EXPECT_EQ(handed[2].stored, Stored(third, true)) << lead;
  }
}

TEST_F(PacketRun, TextLongerThanTheBufferIsCountedNotStored) {
  PackedMessageValues big = Mail("All", std::string(70000, 'y'));
  for (std::size_t i = 79; i < big.text.size(); i += 80) big.text[i] = '\r';
  PackedMessageValues after = Mail("Danach", "Kurz\r");
  EXPECT_EQ(Convert(BuildPacket({}, {big, after})), 2u);
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_TRUE(handed[0].overflowed);
  EXPECT_EQ(handed[0].bufferBytes, 64510u);
  EXPECT_EQ(handed[0].textLength, 70000);
  EXPECT_EQ(handed[0].stored, BuildPackedMessage(big).substr(0, 64512));
  // The place of the text, for reading it again from the file.
  std::string file = env.readFile("work/TEST.PKT");
  EXPECT_EQ(file.substr(handed[0].textFileOffset, 70000), big.text);
  // The message behind it is found where the scan stopped.
  EXPECT_FALSE(handed[1].overflowed);
  EXPECT_EQ(handed[1].stored, Stored(after, true));
}

TEST_F(PacketRun, CutPacketsLoseNoCompleteText) {
  PackedMessageValues first = Mail("All", "Erste\r");
  PackedMessageValues second = Mail("Sysop", "Hallo Welt\r");
  const std::string full = BuildPacket({}, {first, second});
  const std::size_t secondStart = 58 + BuildPackedMessage(first).size();
  const std::size_t secondText = secondStart + 14 + 20 + 6 + 11 + 5;
  struct Case {
    const char* what;
    std::size_t size;
    std::uint32_t count;
    std::vector<std::int32_t> lengths;  // per message handed; negative: cut in its fixed part
    std::string lastText;
    bool cut;  // the last message handed is where the packet breaks
  };
  const Case cases[] = {
      {"whole", full.size(), 2, {6, 11}, "Hallo Welt\r", false},
      {"no end marker", full.size() - 2, 2, {6, 11}, "Hallo Welt\r", false},
      {"half an end marker", full.size() - 1, 2, {6, 11}, "Hallo Welt\r", false},
      // The text ends in its CR, not in its zero byte: cut, though whole.
      {"no zero byte behind the text", full.size() - 3, 2, {6, 11}, "Hallo Welt\r", true},
      {"cut inside the text", secondText + 5, 2, {6, 5}, "Hallo", true},
      {"cut behind the subject", secondText, 2, {6, 0}, "", true},
      // Handed on with what there is of its header, and no text.
      {"cut inside the to-name", secondStart + 14 + 20 + 3, 2, {6, 0}, "", true},
      {"cut inside the fixed part", secondStart + 6, 1, {6, -3}, "", true},
      // Nothing behind the type word: the loop ends with the packet.
      {"cut behind the type word", secondStart + 2, 1, {6}, "", false},
      {"cut inside the first header", 58 + 20, 1, {0}, "", true},
  };
  for (const Case& c : cases) {
    handed.clear();
    EXPECT_EQ(Convert(full.substr(0, c.size)), c.count) << c.what;
    ASSERT_EQ(handed.size(), c.lengths.size()) << c.what;
    for (std::size_t i = 0; i < handed.size(); ++i) {
      EXPECT_EQ(handed[i].textLength, c.lengths[i]) << c.what << ", message " << i;
      EXPECT_FALSE(handed[i].overflowed) << c.what;
      EXPECT_EQ(handed[i].cut, c.cut && i + 1 == handed.size()) << c.what << ", message " << i;
    }
    if (c.lengths.size() == 2 && c.size >= secondText) {
      const Handed& last = handed.back();
      EXPECT_EQ(TextOf(last, second), c.lastText) << c.what;
      // Stored as if the text had ended as usual: its zero byte, and the
      // buffer counts up to it.
      EXPECT_EQ(last.stored[last.bufferBytes - 1], '\0') << c.what;
      EXPECT_EQ(last.bufferBytes, 14u + 20 + 6 + 11 + 5 + c.lastText.size() + 1) << c.what;
    }
  }
}

TEST_F(PacketRun, EmptyPacketsAndOtherMessageTypes) {
  EXPECT_EQ(Convert(BuildPacket({}, {})), 0u);
  EXPECT_EQ(Convert(BuildPacketHeader({})), 0u);
  EXPECT_TRUE(handed.empty());

  // A message of another type is where the packet breaks: neither it nor
  // the message behind it is handed on.
  PackedMessageValues other = Mail("All", "Typ 3\r");
  other.messageType = 3;
  PackedMessageValues mail = Mail("All", "Typ 2\r");
  EXPECT_EQ(Convert(BuildPacket({}, {other, mail})), 0u);
  EXPECT_TRUE(handed.empty());
}

// Behind the end of a packet a fixed part reads zeros, whatever the packet
// before left in the block: a packet of one byte behind its header is a
// message of type 2 cut in its fixed part, not a break by the type word
// 0x0302 that stood there before.
TEST_F(PacketRun, FixedPartCutAtTheEndReadsZerosNotThePacketBefore) {
  PackedMessageValues other = Mail("Sysop", "Typ 0x0302\r");
  other.messageType = 0x0302;
  EXPECT_EQ(Convert(BuildPacket({}, {other})), 0u);
  EXPECT_TRUE(handed.empty());

  EXPECT_EQ(Convert(BuildPacketHeader({}) + "\x02"), 0u);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].textLength, -3);
  EXPECT_TRUE(handed[0].cut);
  ASSERT_GE(handed[0].stored.size(), 14u);
  EXPECT_EQ(handed[0].stored.substr(0, 14), std::string("\x02") + std::string(13, '\0'));
}

TEST_F(PacketRun, PacketThatCannotBeReadConvertsNothing) {
  run->log.file = std::make_unique<platform::OutputFile>();
  ASSERT_EQ(run->log.file->create(env.path("work/LOG")), 0);
  run->log.level = 1;
  env.makeDir("work/DIR.PKT");
  const std::string missing = env.path("work/GONE.PKT");
  EXPECT_EQ(ConvertPacketWith(*run, *areas, out, env.path("work/DIR.PKT"), &Record), 0u);
  EXPECT_EQ(ConvertPacketWith(*run, *areas, out, missing, &Record), 0u);
  ASSERT_EQ(run->log.file->close(), 0);
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(env.readFile("work/LOG"), test::Crlf({"Fehler beim Lesen von " + env.path("work/DIR.PKT"), "Fehlercode: 5",
                                                  "0 Nachricht(en) konvertiert", "", "Fehler beim Lesen von " + missing,
                                                  "Fehlercode: 2", "0 Nachricht(en) konvertiert", ""}));
  EXPECT_TRUE(env.exists("work/DIR.PKT"));
  // The first of the two codes is the one the program ends with.
  EXPECT_EQ(run->survivedErrorCode, 5);
}

TEST_F(PacketRun, ArbitraryBytesBehindAHeaderKeepTheBufferWhole) {
  // Bytes drawn mostly from those that matter to the reader (zero bytes,
  // the type word's 2, CR, soft return, kludge mark), at sizes around the
  // block size, through the real converter. No read or write leaves its
  // buffer (the sanitizer build watches that), and the ZConnect buffer
  // holds one whole message per complete message handed over.
  std::uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  const std::uint8_t pick[] = {0, 0, 2, 2, 0x0D, 0x8D, 0x01, 'A', ' ', ':'};
  int overflowedSeen = 0;
  int cutSeen = 0;
  for (int round = 0; round < 12; ++round) {
    // The first message's type word is right: the walk gets past it.
    std::string packet = BuildPacketHeader({}) + std::string("\x02\x00", 2);
    const std::size_t size = 1000 + next() * (round < 6 ? 2u : 9u);
    const bool longRuns = round % 3 == 0;  // long stretches without a zero byte
    while (packet.size() < size) {
      std::uint32_t r = next();
      if (longRuns && r % 50 == 0) {
        packet.append(next() * 3u, 'x');
      } else {
        packet += static_cast<char>(r % 4 == 0 ? static_cast<std::uint8_t>(r >> 3) : pick[r % 10]);
      }
    }
    handed.clear();
    const std::uint32_t count = Convert(packet);
    std::uint32_t complete = 0;
    for (const Handed& h : handed) {
      ASSERT_EQ(h.bufferBytes + 2, h.stored.size());
      // A header cut off is closed behind what was stored of it.
      ASSERT_LE(h.stored.size(), h.overflowed ? 64512u : (h.cut ? 64519u : 64514u));
      ASSERT_GE(h.textLength, -3);
      if (h.textLength >= 0) ++complete;
      if (h.overflowed) ++overflowedSeen;
      if (h.cut) ++cutSeen;
    }
    EXPECT_EQ(count, complete) << "round " << round;

    platform::OutputFile zconnect;
    ASSERT_EQ(zconnect.create(env.path("work/REAL.ZER")), 0);
    const std::uint32_t converted = ConvertPacket(*run, *areas, zconnect, env.path("work/TEST.PKT"));
    ASSERT_EQ(zconnect.close(), 0);
    EXPECT_EQ(converted, count) << "round " << round;
    // The buffer is walked as the host walks it: header lines, LEN bytes.
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(ReadZConnectBuffer(env.readFile("work/REAL.ZER")).size(), count);
  }
  // The rounds did reach the long-text and the cut paths.
  EXPECT_GT(overflowedSeen, 0);
  EXPECT_GT(cutSeen, 0);
}

TEST_F(PacketRun, PacketGridHoldsThreeColumnsOfTwelveRows) {
  // A 25-row screen: cells on rows 11 to 22, columns 16, 38 and 60.
  areas->screen = ScreenLayout{23, 11, 11, 16};
  const std::string packet = BuildPacket({}, {});
  struct Step {
    int packets;  // converted so far
    int row, column;
  };
  const Step steps[] = {{1, 12, 16},  {11, 22, 16}, {12, 11, 38}, {24, 11, 60},
                        {35, 22, 60}, {36, 11, 16}, {37, 12, 16}};
  int done = 0;
  for (const Step& step : steps) {
    for (; done < step.packets; ++done) Convert(packet);
    EXPECT_EQ(areas->screen.progressRow, step.row) << step.packets;
    EXPECT_EQ(areas->screen.progressColumn, step.column) << step.packets;
  }
}

TEST_F(PacketRun, CountLineDoesNotWrapAt65536) {
  run->log.file = std::make_unique<platform::OutputFile>();
  ASSERT_EQ(run->log.file->create(env.path("work/LOG")), 0);
  run->log.level = 1;
  PackedMessageValues tiny = Mail("", "");
  tiny.dateTime = tiny.fromUserName = tiny.subject = "";
  EXPECT_EQ(Convert(BuildPacket({}, std::vector<PackedMessageValues>(65537, tiny))), 65537u);
  ASSERT_EQ(run->log.file->close(), 0);
  // The log gets the whole count, not its low 16 bits (1).
  const std::string expected = "\r\n65537 Nachricht(en) konvertiert\r\n\r\n";
  const std::string log = env.readFile("work/LOG");
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
}

TEST_F(PacketRun, ConverterEndsTheLoop) {
  stopAfter = 1;
  PackedMessageValues m = Mail("All", "x\r");
  EXPECT_EQ(Convert(BuildPacket({}, {m, m, m})), 1u);
  EXPECT_EQ(handed.size(), 1u);
}

TEST_F(PacketRun, AddressesAndAuxNetOfATwoPlusHeader) {
  PacketHeaderValues h;
  h.orig = {2, 65535, 5, 3};
  h.auxNet = 2480;
  h.dest = {2, 2480, 1, 0};
  Convert(BuildPacket(h, {}));
  EXPECT_EQ(areas->addresses.sender3D.view(), "2:65535/5");
  EXPECT_EQ(areas->addresses.sender4D.view(), "2:65535/5.3");
  EXPECT_EQ(areas->addresses.receiver4D.view(), "2:2480/1");
  EXPECT_EQ(OrigNet(areas->packetHeader), 2480);

  h.orig.point = 0;  // no point: 65535 stays
  Convert(BuildPacket(h, {}));
  EXPECT_EQ(OrigNet(areas->packetHeader), 65535);
}

TEST_F(PacketRun, StoneAgeHeaderIsCompletedFromTheParameters) {
  PacketHeaderValues h;
  h.kind = HeaderKind::StoneAge;
  h.orig = {0, 2480, 5, 0};
  h.dest = {0, 2480, 1, 0};
  Convert(BuildPacket(h, {}));
  EXPECT_EQ(areas->addresses.sender4D.view(), "2:2480/5");
  EXPECT_EQ(areas->addresses.receiver4D.view(), "2:2480/1");
  EXPECT_EQ(DestZone(areas->packetHeader), 2);

  run->settings.fromAdr = "21:1/2.3";
  run->settings.toAdr = "21:1/2.4";
  Convert(BuildPacket(h, {}));
  EXPECT_EQ(areas->addresses.sender4D.view(), "21:2480/5.3");
  EXPECT_EQ(areas->addresses.receiver4D.view(), "21:2480/1.4");

  run->settings.fromAdr = "X:1/2.Y";
  run->settings.toAdr = "21:1/2";
  Convert(BuildPacket(h, {}));
  EXPECT_EQ(areas->addresses.sender4D.view(), "0:2480/5");
  EXPECT_EQ(areas->addresses.receiver4D.view(), "0:2480/1");
}

// Some tossers fill only the zone copies of a 2+ header; a StoneAge tosser
// that writes zones at 34/36 has them kept.
TEST_F(PacketRun, ZonesFromTheCopiesAndZonesAStoneAgeHeaderWrites) {
  struct Case {
    HeaderKind kind;
    std::uint16_t origZone, destZone, origCopy, destCopy;
    const char* fromAdr;
    const char* sender;
    const char* receiver;
  } cases[] = {
      {HeaderKind::TwoPlus, 0, 0, 2, 3, "", "2:2480/5.1", "3:2480/1"},
      {HeaderKind::TwoPlus, 4, 0, 2, 3, "", "4:2480/5.1", "3:2480/1"},
      {HeaderKind::TwoPlus, 0, 5, 2, 3, "", "2:2480/5.1", "5:2480/1"},
      {HeaderKind::TwoPlus, 4, 5, 2, 3, "", "4:2480/5.1", "5:2480/1"},        // the words win over the copies
      {HeaderKind::TwoPlus, 0, 0, 0, 0, "21:1/2", "0:2480/5.1", "0:2480/1"},  // no zone anywhere
      {HeaderKind::StoneAge, 3, 4, 0, 0, "21:1/2", "3:2480/5", "4:2480/1"},
      {HeaderKind::StoneAge, 3, 0, 0, 0, "21:1/2", "3:2480/5", "21:2480/1"},
      {HeaderKind::StoneAge, 0, 0, 7, 7, "", "2:2480/5", "2:2480/1"},  // no copies in a StoneAge header
  };
  for (const Case& c : cases) {
    PacketHeaderValues h;
    h.kind = c.kind;
    h.orig = {1, 2480, 5, 1};
    h.dest = {1, 2480, 1, 0};
    h.stoneAgeWithZones = true;
    std::string bytes = BuildPacket(h, {});
    test::PutWordAt(bytes, 34, c.origZone);
    test::PutWordAt(bytes, 36, c.destZone);
    test::PutWordAt(bytes, 46, c.origCopy);
    test::PutWordAt(bytes, 48, c.destCopy);
    if (c.kind == HeaderKind::StoneAge) test::PutWordAt(bytes, 50, 0);  // no point either
    run->settings.fromAdr = c.fromAdr;
    Convert(bytes);
    EXPECT_EQ(areas->addresses.sender4D.view(), c.sender) << c.sender << " " << c.receiver;
    EXPECT_EQ(areas->addresses.receiver4D.view(), c.receiver) << c.sender << " " << c.receiver;
  }
}

TEST_F(PacketRun, TwoTwoHeaderTakesItsOwnPoints) {
  PacketHeaderValues h;
  h.kind = HeaderKind::TwoTwo;
  h.orig = {2, 65535, 5, 3};
  h.dest = {2, 2480, 1, 9};
  Convert(BuildPacket(h, {}));
  EXPECT_EQ(areas->addresses.sender4D.view(), "2:65535/5.3");
  EXPECT_EQ(areas->addresses.receiver4D.view(), "2:2480/1.9");
  EXPECT_EQ(OrigNet(areas->packetHeader), 65535);  // AuxNet is a 2+ matter
}

TEST_F(PacketRun, BoardPathFromTheFirstMatchingDefinition) {
  Settings& s = run->settings;
  for (auto [pattern, board] : {std::pair{"", "/LEER/"}, std::pair{"2:2481", "/NEIN/"}, std::pair{"2:24", "/ERST/"},
                                std::pair{"2:2480/", "/FIDO/"}}) {
    PathDefinition definition;
    definition.pattern = pattern;
    definition.boardPath = board;
    s.paths.push_back(definition);
  }
  PacketHeaderValues h;
  h.dest = {2, 2480, 1, 0};
  Convert(BuildPacket(h, {}));
  EXPECT_EQ(s.boardPath.view(), "/ERST/");

  h.dest = {1, 2480, 1, 0};  // nothing matches
  Convert(BuildPacket(h, {}));
  EXPECT_EQ(s.boardPath.view(), "/");

  s.boardPathGiven = true;  // -h wins
  s.boardPath = "/H/";
  h.dest = {2, 2480, 1, 0};
  Convert(BuildPacket(h, {}));
  EXPECT_EQ(s.boardPath.view(), "/H/");
}

}  // namespace
}  // namespace quenlix

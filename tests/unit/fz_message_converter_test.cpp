#include <gtest/gtest.h>

#include <string>

#include "fido_to_zc/fido_message_converter.h"
#include "formats/input_reader.h"
#include "unit/fz_output_capture.h"
#include "unit/fz_test_message.h"

namespace quenlix {
namespace {

using test::ConverterBench;
using test::TestFidoMessage;
using test::OutputCapture;

constexpr ThreeState kHeader{true, true};

bool Convert(ConverterBench& bench, platform::OutputFile& out, const TestFidoMessage& m) {
  const std::uint32_t bufferBytes = bench.load(m);
  return ConvertFidoMessage(*bench.run, *bench.areas, out, *bench.lines, bufferBytes,
                            static_cast<std::int32_t>(m.text.size()), false);
}

// The header of the test netmail whose text carries no MSGID, with the
// given LEN, up to and with the empty line.
std::string HeaderWithoutMsgId(const std::string& len) {
  return "EMP: Eva Muster@2:241/6\r\n"
         "ABS: Hans Muster@2:240/5\r\n"
         "BET: Hallo\r\n"
         "EDA: 19970415110500W+1\r\n"
         "MID: \r\n"
         "ROT: 2:241/6!240/5\r\n"
         "X_C:\r\n"
         "X-XP-NTP: 30\r\n"
         "ERR: MsgId fehlt\r\n"
         "LEN: " + len + "\r\n"
         "\r\n";
}

const char* const kNetmailText = "\x01" "MSGID: 2:240/5 12345678\rHallo Eva!\r";
const char* const kNetmail =
    "EMP: Eva Muster@2:241/6\r\n"
    "ABS: Hans Muster@2:240/5\r\n"
    "BET: Hallo\r\n"
    "EDA: 19970415110500W+1\r\n"
    "MID: 2:240/5 12345678\r\n"
    "ROT: 2:241/6!240/5\r\n"
    "X_C:\r\n"
    "X-XP-NTP: 30\r\n"
    "LEN: 38\r\n"
    "\r\n"
    "\x01" "MSGID: 2:240/5 12345678\r\n"
    "Hallo Eva!\r\n";

const char* const kEchomailText =
    "AREA:GERMAN.TALK\r"
    "\x01" "MSGID: 2:240/5 1\r"
    "\x01" "PID: P\r"
    "\x01" "TZUTC: 0100\r"
    "\x01" "CHRS: IBMPC 2\r"
    "\x01" "REPLY: 2:240/6 2\r"
    "Hallo\r"
    "\x01" "NOTE x\r"
    "--- T\r"
    " * Origin: O (2:240/5)\r"
    "SEEN-BY: 240/5 6\r"
    "SEEN-BY: \r"
    "\x01" "PATH: 240/5\r";
// With KLUDGE and SEEN-BY HEADER and TRANSFORMKLUDGE on.
const char* const kEchomail =
    "EMP: /FIDO/GERMAN.TALK\r\n"
    "ABS: Hans Muster@2:240/5\r\n"
    "BET: Hallo\r\n"
    "EDA: 19970415110500W+1\r\n"
    "MID: 2:240/5 1\r\n"
    "ROT: 2:241/6!240/5\r\n"
    "BEZ: 2:240/6 2\r\n"
    "MAILER: P\r\n"
    "X_C:\r\n"
    "X-XP-NTP: 30\r\n"
    "X-XP-FTO: Eva Muster\r\n"
    "X-Charset: IBMPC 2\r\n"
    "F-Kludge: MSGID: 2:240/5 1\r\n"
    "F-Kludge: PID: P\r\n"
    "F-Kludge: TZUTC: 0100\r\n"
    "F-Kludge: CHRS: IBMPC 2\r\n"
    "F-Kludge: REPLY: 2:240/6 2\r\n"
    "F-SeenBy: 240/5 6\r\n"
    "F-SeenBy: \r\n"
    "LEN: 47\r\n"
    "\r\n"
    "Hallo\r\n"
    "@NOTE x\r\n"
    "--- T\r\n"
    " * Origin: O (2:240/5)\r\n";

TEST(FzMessageConverter, NetmailWithDefaultSettings) {
  ConverterBench bench;
  OutputCapture capture;
  TestFidoMessage m;
  m.text = kNetmailText;
  EXPECT_TRUE(Convert(bench, capture.out, m));
  EXPECT_EQ(capture.bytes(), kNetmail);
}

TEST(FzMessageConverter, EchomailWithHeaderLinesThenANetmail) {
  ConverterBench bench;
  bench.run->settings.kludge = kHeader;
  bench.run->settings.seenBy = kHeader;
  bench.run->settings.transformKludge = true;
  OutputCapture capture;
  TestFidoMessage echo;
  echo.text = kEchomailText;
  EXPECT_TRUE(Convert(bench, capture.out, echo));

  // The next message starts afresh: nothing of the echomail carries over.
  bench.run->settings.kludge = ThreeState{true, false};
  bench.run->settings.seenBy = ThreeState{false, false};
  bench.run->settings.transformKludge = false;
  TestFidoMessage net;
  net.text = kNetmailText;
  EXPECT_TRUE(Convert(bench, capture.out, net));
  EXPECT_EQ(capture.bytes(), std::string(kEchomail) + kNetmail);
}

// A text line without its CR and a text of more lines than an old DOS line
// table had room for both reach the body whole.
TEST(FzMessageConverter, NoTextIsLost) {
  std::string many;
  std::string manyBody;
  for (int i = 0; i < 4999; ++i) {
    many += "x\r";
    manyBody += "x\r\n";
  }
  many += "end";
  manyBody += "end\r\n";
  struct Case {
    std::string text;
    std::string len;
    std::string body;
  } cases[] = {
      {"Hallo", "7", "Hallo\r\n"},
      {"Hallo\rWelt", "13", "Hallo\r\nWelt\r\n"},
      {many, "15002", manyBody},
  };
  for (const Case& c : cases) {
    ConverterBench bench;
    OutputCapture capture;
    TestFidoMessage m;
    m.text = c.text;
    EXPECT_TRUE(Convert(bench, capture.out, m));
    EXPECT_EQ(capture.bytes(),
              HeaderWithoutMsgId(c.len) + c.body)
        << c.text.size();
  }
}

TEST(FzMessageConverter, PacketEndedInsideTheHeaderTexts) {
  ConverterBench bench;
  OutputCapture capture;
  TestFidoMessage m;
  m.text = kNetmailText;
  const std::uint32_t bufferBytes = bench.load(m);
  EXPECT_TRUE(ConvertFidoMessage(*bench.run, *bench.areas, capture.out, *bench.lines, bufferBytes, -2, false));
  EXPECT_EQ(capture.bytes(), "");
}

TEST(FzMessageConverter, FailedWriteIsReported) {
  ConverterBench bench;
  platform::OutputFile full(16);
  ASSERT_EQ(full.create("/dev/full"), 0);
  TestFidoMessage m;
  m.text = kNetmailText;
  EXPECT_FALSE(Convert(bench, full, m));
  EXPECT_EQ(full.error(), platform::kErrWrite);
  EXPECT_FALSE(Convert(bench, full, m));  // the error sticks
}

// The packet run's text scan over a message longer than the message buffer:
// stores what fits, counts the rest, and stops behind the next type word.
struct ScannedPacket {
  std::uint32_t bufferBytes = 0;
  std::int32_t textLength = 0;
  bool overflowed = false;
  std::uint32_t position = 0;
  std::uint32_t count = 0;
  std::uint64_t filePosition = 0;
};

ScannedPacket ScanLikeThePacketRun(PacketRunAreas& areas, platform::File& file) {
  InputBlock& in = areas.input;
  MessageBuffer& buffer = areas.message;
  std::uint8_t header[58];
  std::size_t got = 0;
  EXPECT_EQ(file.read(header, sizeof header, got), 0);
  StartInput(in, file);
  AdvanceInput(in, in.position);
  auto next = [&]() {
    const std::uint8_t b = in.buffer[in.position];
    ++in.position;
    AdvanceInput(in, in.position);
    return b;
  };
  buffer.writeIndex = 0;
  for (int i = 0; i < 14; ++i) buffer.bytes[buffer.writeIndex++] = next();
  for (int text = 0; text < 4; ++text) {
    std::uint8_t b;
    do {
      b = next();
      buffer.bytes[buffer.writeIndex++] = b;
    } while (b != 0);
  }
  in.textBlockOffset = static_cast<std::uint32_t>(BlockFileOffset(in));
  in.textStart = in.position;
  ScannedPacket s;
  std::int64_t length = 0;
  std::uint16_t word = 0xFFFF;
  do {
    std::uint8_t b = next();
    if (b == 0x8D) b = 0x0D;
    if (!s.overflowed) {
      buffer.bytes[buffer.writeIndex++] = b;
      if (buffer.writeIndex >= kInputBlockSize) s.overflowed = true;
    }
    ++length;
    word = static_cast<std::uint16_t>((word >> 8) | (b << 8));
  } while (word != 2 && in.position < in.count);
  s.textLength = static_cast<std::int32_t>(length - 3);
  s.bufferBytes = buffer.writeIndex - 2;
  s.position = in.position;
  s.count = in.count;
  EXPECT_EQ(file.position(s.filePosition), 0);
  return s;
}

TEST(FzMessageConverter, OverflowedTextIsCopiedFromThePacket) {
  // The message starts behind the 58-byte packet header and its texts (121
  // bytes in); blocks begin at 58 + n * 64512. The lengths put the text's
  // end, its zero byte and the next type word on both sides of the boundary
  // of the second and third block.
  for (std::uint32_t length : {70000u, 128958u, 128960u, 128961u}) {
    SCOPED_TRACE(length);
    std::string text = "\x01" "MSGID: 2:240/5 abc\r";
    while (text.size() < length) text += "Line of text 0123456789\r";
    text.resize(length);
    text[66000] = '\0';  // a zero byte behind the part the buffer holds
    text[67000] = '\x8D';  // a soft return, left as it is in the packet

    TestFidoMessage m;
    std::string packet(58, '\0');
    packet += std::string("\x02\0\x05\0\x06\0\xF0\0\xF1\0\0\0\0\0", 14);
    for (const std::string* s : {&m.dateTime, &m.toUserName, &m.fromUserName, &m.subject}) {
      packet += *s;
      packet += '\0';
    }
    ASSERT_EQ(packet.size(), 121u);
    packet += text;
    packet += std::string("\0\x02\0NEXT", 7);

    test::TempDir dir;
    const std::string path = dir.write("TEST.PKT", packet);
    ConverterBench bench;
    platform::File file;
    ASSERT_EQ(file.openRead(path), 0);
    const ScannedPacket scanned = ScanLikeThePacketRun(*bench.areas, file);
    ASSERT_TRUE(scanned.overflowed);
    ASSERT_EQ(scanned.textLength, static_cast<std::int32_t>(length));
    ASSERT_EQ(scanned.bufferBytes, kInputBlockSize - 2);
    // The converter must take the text from the file, not from what the
    // block happens to hold.
    bench.areas->input.buffer.fill('Z');
    bench.areas->input.buffer[scanned.position] = 'N';

    OutputCapture capture;
    EXPECT_TRUE(ConvertFidoMessage(*bench.run, *bench.areas, capture.out, *bench.lines, scanned.bufferBytes,
                                   scanned.textLength, true));

    std::string body = text;
    body[66000] = '\xA7';
    EXPECT_EQ(capture.bytes(),
              "EMP: Eva Muster@2:241/6\r\n"
              "ABS: Hans Muster@2:240/5\r\n"
              "BET: Hallo\r\n"
              "EDA: 19970415110500W+1\r\n"
              "MID: 2:240/5 abc\r\n"
              "ROT: 2:241/6!240/5\r\n"
              "X_C:\r\n"
              "X-XP-NTP: 30\r\n"
              "LEN: " + std::to_string(length + 1) + "\r\n"
              "\r\n" + body + "\n");

    const InputBlock& in = bench.areas->input;
    EXPECT_EQ(in.position, scanned.position);
    EXPECT_EQ(in.count, scanned.count);
    std::uint64_t filePosition = 0;
    EXPECT_EQ(file.position(filePosition), 0);
    EXPECT_EQ(filePosition, scanned.filePosition);
    ASSERT_LE(in.position + 4, in.count);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.buffer.data()) + in.position, 4), "NEXT");
  }
}

}  // namespace
}  // namespace quenlix

namespace quenlix {
namespace {

// When the packet cannot be read a second time, the body is still as long
// as its LEN line says, so the host can read the messages behind it.
TEST(FzMessageConverter, OverflowedTextThatCannotBeReadAgainKeepsItsLength) {
  ConverterBench bench;
  OutputCapture capture;
  TestFidoMessage m;
  m.text = "Hallo\r";
  const std::uint32_t bufferBytes = bench.load(m);
  bench.areas->input.file = nullptr;
  EXPECT_TRUE(ConvertFidoMessage(*bench.run, *bench.areas, capture.out, *bench.lines, bufferBytes, 100, true));
  EXPECT_EQ(capture.bytes(), HeaderWithoutMsgId("101") + std::string(100, ' ') + "\n");
  EXPECT_NE(bench.areas->input.readError, 0);
}

}  // namespace
}  // namespace quenlix

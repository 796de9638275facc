#include <gtest/gtest.h>

#include <string>

#include "fido_to_zc/fido_message_converter.h"
#include "fido_to_zc/packet_run.h"
#include "formats/input_reader.h"
#include "support/packet_builder.h"
#include "support/zconnect_mail.h"
#include "unit/fz_output_capture.h"
#include "unit/fz_test_message.h"

namespace quenlix {
namespace {

using test::ConverterBench;
using test::OutputCapture;
using test::TestFidoMessage;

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
         "LEN: " +
         len +
         "\r\n"
         "\r\n";
}

const char* const kNetmailText =
    "\x01"
    "MSGID: 2:240/5 12345678\rHallo Eva!\r";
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
    "\x01"
    "MSGID: 2:240/5 12345678\r\n"
    "Hallo Eva!\r\n";

const char* const kEchomailText =
    "AREA:GERMAN.TALK\r"
    "\x01"
    "MSGID: 2:240/5 1\r"
    "\x01"
    "PID: P\r"
    "\x01"
    "TZUTC: 0100\r"
    "\x01"
    "CHRS: IBMPC 2\r"
    "\x01"
    "REPLY: 2:240/6 2\r"
    "Hallo\r"
    "\x01"
    "NOTE x\r"
    "--- T\r"
    " * Origin: O (2:240/5)\r"
    "SEEN-BY: 240/5 6\r"
    "SEEN-BY: \r"
    "\x01"
    "PATH: 240/5\r";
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
    EXPECT_EQ(capture.bytes(), HeaderWithoutMsgId(c.len) + c.body) << c.text.size();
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

// What the packet run hands the converter for a message longer than the
// message buffer (it stores what fits, keeps the last bytes, counts the
// rest, and stops behind the next type word), and where its block reader
// stands before and after the converter read the text again from the packet.
struct HandedOverflow {
  int calls = 0;
  std::uint32_t bufferBytes = 0;
  std::int32_t textLength = 0;
  bool overflowed = false;
  std::uint32_t position = 0;
  std::uint32_t count = 0;
  std::uint64_t filePosition = 0;
  bool converted = false;
  std::uint32_t positionAfter = 0;
  std::uint32_t countAfter = 0;
  std::uint64_t filePositionAfter = 0;
  std::string bytesAt;     // the four bytes at the reader's position
  bool blockKept = false;  // the block's bytes are as the converter got them
};

// The recording converter; a plain function, as the packet run takes a
// pointer. It converts the first message and ends the packet's loop.
HandedOverflow* handedOverflow = nullptr;

bool RecordAndConvert(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, MessageLines& lines,
                      std::uint32_t bufferBytes, std::int32_t textLength, bool overflowed) {
  HandedOverflow& h = *handedOverflow;
  ++h.calls;
  InputBlock& in = areas.input;
  h.bufferBytes = bufferBytes;
  h.textLength = textLength;
  h.overflowed = overflowed;
  h.position = in.position;
  h.count = in.count;
  EXPECT_EQ(in.file->position(h.filePosition), 0);
  if (in.position + 4 <= in.count) h.bytesAt.assign(reinterpret_cast<const char*>(in.buffer.data()) + in.position, 4);
  // The converter must take the text from the file and from what the walk
  // left, not from the bytes behind it, and leave the block alone: the walk
  // goes on in it.
  std::fill(in.buffer.begin() + in.position, in.buffer.end(), 'Z');
  const auto block = in.buffer;
  h.converted = ConvertFidoMessage(run, areas, zconnect, lines, bufferBytes, textLength, overflowed);
  h.positionAfter = in.position;
  h.countAfter = in.count;
  EXPECT_EQ(in.file->position(h.filePositionAfter), 0);
  h.blockKept = in.buffer == block;
  return false;
}

TEST(FzMessageConverter, OverflowedTextIsCopiedFromThePacket) {
  // The message starts behind the 58-byte packet header and its texts (121
  // bytes in); blocks begin at 58 + n * 64512. The lengths put the text's
  // end, its zero byte and the next type word on both sides of the boundary
  // of the second and third block.
  for (std::uint32_t length : {70000u, 128958u, 128960u, 128961u}) {
    SCOPED_TRACE(length);
    std::string text =
        "\x01"
        "MSGID: 2:240/5 abc\r";
    while (text.size() < length) text += "Line of text 0123456789\r";
    text.resize(length);
    text[66000] = '\0';    // a zero byte behind the part the buffer holds
    text[67000] = '\x8D';  // a soft return, left as it is in the packet

    TestFidoMessage m;
    test::PacketHeaderValues header;  // from 2:240/5 to 2:241/6, as the bench's messages
    header.orig = {2, 240, 5, 0};
    header.dest = {2, 241, 6, 0};
    std::string packet = test::BuildPacketHeader(header);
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
    OutputCapture capture;
    HandedOverflow scanned;
    handedOverflow = &scanned;
    ConvertPacketWith(*bench.run, *bench.areas, capture.out, path, &RecordAndConvert);
    handedOverflow = nullptr;
    ASSERT_EQ(scanned.calls, 1);
    ASSERT_TRUE(scanned.overflowed);
    ASSERT_EQ(scanned.textLength, static_cast<std::int32_t>(length));
    ASSERT_EQ(scanned.bufferBytes, kInputBlockSize - 2);
    EXPECT_TRUE(scanned.converted);

    // The body is the text's lines as a short text gives them: each with
    // CR LF, the last one without its CR too, the zero byte as 0xA7, the
    // soft return a line end (no character set is declared). The zero byte
    // far behind the stored part is recorded all the same.
    std::string body;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\x8D') {
        body += "\r\n";
      } else {
        body += text[i] == '\0' ? '\xA7' : text[i];
      }
    }
    if (text.back() != '\r') body += "\r\n";
    EXPECT_EQ(capture.bytes(), test::ZConnectMail("EMP: Eva Muster@2:241/6\r\n"
                                                  "ABS: Hans Muster@2:240/5\r\n"
                                                  "BET: Hallo\r\n"
                                                  "EDA: 19970415110500W+1\r\n"
                                                  "MID: 2:240/5 abc\r\n"
                                                  "ROT: 2:241/6!240/5\r\n"
                                                  "X_C:\r\n"
                                                  "X-XP-NTP: 30\r\n"
                                                  "ERR: Null-Bytes\r\n",
                                                  body));

    EXPECT_EQ(scanned.positionAfter, scanned.position);
    EXPECT_EQ(scanned.countAfter, scanned.count);
    EXPECT_EQ(scanned.filePositionAfter, scanned.filePosition);
    EXPECT_TRUE(scanned.blockKept);
    EXPECT_EQ(scanned.bytesAt, "NEXT");
  }
}

}  // namespace
}  // namespace quenlix

namespace quenlix {
namespace {

// When the packet cannot be read a second time, the text is converted as
// far as it was stored, its LEN agreeing with its body so the host can read
// the messages behind it; the read error is kept for the packet run, which
// reports it and ends the run with it. So too when the walk kept nothing of
// the text's end (a converter called without the packet run's walk) and
// the packet is shorter than the text.
TEST(FzMessageConverter, OverflowedTextThatCannotBeReadAgainIsConvertedAsFarAsStored) {
  test::TempDir dir;
  platform::File packet;
  ASSERT_EQ(packet.openRead(dir.write("TEST.PKT", "packet")), 0);
  for (platform::File* file : {static_cast<platform::File*>(nullptr), &packet}) {
    SCOPED_TRACE(file == nullptr ? "no packet file" : "packet shorter than the text");
    ConverterBench bench;
    OutputCapture capture;
    TestFidoMessage m;
    m.text = "Hallo\r";
    const std::uint32_t bufferBytes = bench.load(m);
    bench.areas->input.file = file;
    // Long enough to be laid out as head and tail.
    EXPECT_TRUE(ConvertFidoMessage(*bench.run, *bench.areas, capture.out, *bench.lines, bufferBytes, 70000, true));
    EXPECT_EQ(capture.bytes(), HeaderWithoutMsgId("7") + "Hallo\r\n");
    EXPECT_NE(bench.areas->input.readError, 0);
  }
}

// Where the walk kept nothing of a long text's end (a text longer than a
// text length counts is cut far before the end the walk saw), its last
// lines are read from the packet, and it comes whole.
TEST(FzMessageConverter, OverflowedTextWithoutTheWalksTailReadsItsEndFromThePacket) {
  std::string text;
  std::string body;
  for (int i = 0; text.size() < 70000; ++i) {
    const std::string line = "Zeile " + std::to_string(i) + " des langen Textes";
    text += line + "\r";
    body += line + "\r\n";
  }
  test::TempDir dir;
  platform::File packet;
  ASSERT_EQ(packet.openRead(dir.write("TEST.PKT", text)), 0);  // the text at offset 0

  ConverterBench bench;
  TestFidoMessage m;
  std::string stored = BuildPackedMessage(m);
  stored.pop_back();  // the empty text's zero byte: the long text follows
  stored += text.substr(0, kInputBlockSize - stored.size());
  std::copy(stored.begin(), stored.end(), bench.areas->message.bytes.begin());
  bench.areas->message.writeIndex = kInputBlockSize;
  bench.areas->input.file = &packet;

  OutputCapture capture;
  EXPECT_TRUE(ConvertFidoMessage(*bench.run, *bench.areas, capture.out, *bench.lines, kInputBlockSize - 2,
                                 static_cast<std::int32_t>(text.size()), true));
  EXPECT_EQ(capture.bytes(), HeaderWithoutMsgId(std::to_string(body.size())) + body);
  EXPECT_EQ(bench.areas->input.readError, 0);
}

}  // namespace
}  // namespace quenlix

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fido_to_zc/text_faults.h"
#include "unit/fz_test_message.h"

namespace quenlix {
namespace {

using test::ConverterBench;
using test::Line;
using test::TestFidoMessage;

std::string S(std::string_view bytes) { return std::string(bytes); }
std::string X(std::size_t n) { return std::string(n, 'x'); }

TEST(FzMessageSplit, LinesFirstLineAndRecordedFaults) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    std::uint32_t firstLine;
    std::string errors;
    std::string keywords;
  } cases[] = {
      {"Hello\rWorld\r", {"Hello", "World"}, 1, "", ""},
      // CR LF: the LF at a line start is skipped, so no line begins with it.
      {"\r\nHello\r\nWorld\r\n", {"", "Hello", "World"}, 2, "1. Zeile ist leer!, ", ""},
      {"\r\r\r", {"", "", ""}, 2, "1. Zeile ist leer!, ", ""},
      {"a\r\rb\r", {"a", "", "b"}, 1, "", ""},
      // An LF inside a line stays in it.
      {"a\nb\r", {"a\nb"}, 1, "", ""},
      // Only a text that begins with CR starts at a line start: leading LFs
      // belong to line 1.
      {"\n\nabc\r", {"\n\nabc"}, 1, "", ""},
      {S(std::string_view("a\0b\r", 4)),
       {"a\xA7"
        "b"},
       1,
       "Null-Bytes, ",
       ""},
      // Zero bytes followed only by zero bytes are padding, not a fault.
      {S(std::string_view("ab\r\0\0", 5)), {"ab"}, 1, "", ""},
      {S(std::string_view("\0\0abc\r", 6)), {"abc"}, 1, "Null-Bytes, ", ""},
      {"a\tb\r", {"a\tb"}, 1, "", ""},
      {"a\x07"
       "b\r\x1F\r",
       {"a\x07"
        "b",
        "\x1F"},
       1,
       "",
       "\rAscii-Codes unter 32"},
      // A line without its CR is a line of its own and loses nothing.
      {"Hello\rWorld", {"Hello", "World"}, 1, "", ""},
      {"No CR at all", {"No CR at all"}, 1, "", ""},
      {S(std::string_view("Last\0\0", 6)), {"Last"}, 1, "", ""},
      {S(std::string_view("a\0b", 3)),
       {"a\xA7"
        "b"},
       1,
       "Null-Bytes, ",
       ""},
      {"\rAREA:X", {"", "AREA:X"}, 2, "1. Zeile ist leer!, ", ""},
      // The walk takes the text 64 bytes at a time: line ends, line starts
      // and runs of zero bytes on both sides of the 64th byte.
      {X(63) + "\r\nab\r", {X(63), "ab"}, 1, "", ""},
      {X(64) + "\r\ry", {X(64), "", "y"}, 1, "", ""},
      {X(62) + S(std::string_view("\0\0\0b\r", 5)), {X(62) + "\xA7\xA7\xA7" + "b"}, 1, "Null-Bytes, ", ""},
      {"a\r" + X(60) + std::string(5, '\0'), {"a", X(60)}, 1, "", ""},
      {S(std::string_view("\0", 1)) + X(63) + "\r" + X(70), {X(63), X(70)}, 1, "Null-Bytes, ", ""},
      {"", {}, 1, "", ""},
  };
  for (const Case& c : cases) {
    ConverterBench bench;
    TestFidoMessage m;
    m.text = c.text;
    MessageFields fields = bench.split(m);
    SCOPED_TRACE(testing::PrintToString(c.text));
    ASSERT_EQ(fields.lineCount, c.lines.size());
    EXPECT_EQ(bench.lines->count, c.lines.size());
    for (std::uint32_t k = 1; k <= c.lines.size(); ++k) EXPECT_EQ(Line(*bench.lines, k), c.lines[k - 1]) << k;
    EXPECT_EQ(fields.firstLine, c.firstLine);
    EXPECT_EQ(fields.errorText.str(), c.errors);
    EXPECT_EQ(fields.keywordText.str(), c.keywords);
  }
}

TEST(FzMessageSplit, LinesReferToTheBufferWhichIsChangedInPlace) {
  ConverterBench bench;
  TestFidoMessage m;
  m.text = std::string("ab\0c\rde\r", 8);
  MessageFields fields = bench.split(m);
  ASSERT_EQ(fields.lineCount, 2u);
  const std::uint8_t* text = bench.areas->message.bytes.data() + 14 + 19 + 1 + 10 + 1 + 11 + 1 + 5 + 1;
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(bench.lines->line(1).data()), text);
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(bench.lines->line(2).data()), text + 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), 8), std::string("ab\xA7"
                                                                             "c\0de\0",
                                                                             8));
}

TEST(FzMessageSplit, MarkingByTheMask) {
  struct Case {
    std::string text;
    std::uint8_t mask;
    bool faulty;
  } cases[] = {
      {"\rx\r", 0, true},                           // empty first line: always
      {S(std::string_view("a\0b\r", 4)), 0, true},  // zero inside: always
      {"a\x02\r", 0, false},                        // control byte: position 3 only
      {"a\x02\r", 0x04, true},
      {"a\x02\r", 0x0B, false},
  };
  for (const Case& c : cases) {
    ConverterBench bench;
    bench.run->settings.markError = c.mask;
    TestFidoMessage m;
    m.text = c.text;
    EXPECT_EQ(bench.split(m).faulty, c.faulty) << testing::PrintToString(c.text) << " " << int{c.mask};
  }
}

// Long runs of plain text (umlauts of code page 437 among them) between the
// bytes that matter: a CR, a zero byte or a control byte at every place in
// a line, near its start, in its middle and at its end, is still seen.
TEST(FzMessageSplit, SpecialBytesAtEveryPlaceInALongLine) {
  const std::string plain =
      "Gr\x94\xE1"
      "e aus M\x81nchen, \x8E"
      "rger";  // 24 bytes
  for (std::size_t at = 0; at <= plain.size(); ++at) {
    const std::string head = plain.substr(0, at);
    const std::string tail = plain.substr(at);
    SCOPED_TRACE(at);
    {
      ConverterBench bench;
      TestFidoMessage m;
      m.text = "x" + head + "\r" + tail + "x\r";
      MessageFields fields = bench.split(m);
      ASSERT_EQ(fields.lineCount, 2u);
      EXPECT_EQ(Line(*bench.lines, 1), "x" + head);
      EXPECT_EQ(Line(*bench.lines, 2), tail + "x");
      EXPECT_EQ(fields.errorText.str(), "");
      EXPECT_EQ(fields.keywordText.str(), "");
    }
    {
      ConverterBench bench;
      TestFidoMessage m;
      m.text = "x" + head + std::string(1, '\0') + tail + "x\r";
      MessageFields fields = bench.split(m);
      ASSERT_EQ(fields.lineCount, 1u);
      EXPECT_EQ(Line(*bench.lines, 1), "x" + head + "\xA7" + tail + "x");
      EXPECT_EQ(fields.errorText.str(), "Null-Bytes, ");
      EXPECT_EQ(fields.keywordText.str(), "");
    }
    {
      ConverterBench bench;
      TestFidoMessage m;
      m.text = "x" + head + "\x1B" + tail + "x\r";
      MessageFields fields = bench.split(m);
      ASSERT_EQ(fields.lineCount, 1u);
      EXPECT_EQ(Line(*bench.lines, 1), "x" + head + "\x1B" + tail + "x");
      EXPECT_EQ(fields.errorText.str(), "");
      EXPECT_EQ(fields.keywordText.str(), "\rAscii-Codes unter 32");
    }
    {
      // A last line without CR, padded with zero bytes: the padding is cut
      // off wherever it begins.
      ConverterBench bench;
      TestFidoMessage m;
      m.text = "a\rx" + head + std::string(3, '\0');
      MessageFields fields = bench.split(m);
      ASSERT_EQ(fields.lineCount, 2u);
      EXPECT_EQ(Line(*bench.lines, 2), "x" + head);
      EXPECT_EQ(fields.errorText.str(), "");
    }
  }
}

// The line table holds a line for every byte the buffer can hold, so a
// message of nothing but CRs keeps every one of its lines.
// The addresses of the fixed part with the zones of the packet header,
// numbers of one to five digits; names without their leading blanks.
// The buffer's bytes behind a text are no part of it, whatever they are:
// line ends and control bytes of an earlier message there add no line and
// no fault. Texts of 1 to 130 bytes end at every place of a chunk of 64.
TEST(FzMessageSplit, StaleBytesBehindTheTextDoNotCount) {
  for (std::size_t length = 1; length <= 130; ++length) {
    SCOPED_TRACE(testing::Message() << "text of " << length << " bytes");
    ConverterBench bench;
    TestFidoMessage m;
    m.text = X(length);  // one line, without a CR behind it
    const std::uint32_t bufferBytes = bench.load(m);
    MessageBuffer& buffer = bench.areas->message;
    const PackedMessageTexts texts = LocatePackedMessageTexts(buffer, bufferBytes);
    ASSERT_EQ(texts.textBytes, length);
    // Behind the text's zero byte: CRs, control bytes and zero bytes.
    const std::uint32_t behind = texts.textOffset + texts.textBytes + 1;
    for (std::uint32_t i = behind; i < behind + 200; ++i) buffer.bytes[i] = "\r\x02\0"[i % 3];
    MessageFields f;
    SetFirstValues(f, buffer, texts, 2, 2);
    bench.lines->text = buffer.bytes.data();
    SplitMessageLines(f, *bench.lines, texts.textOffset, texts.textBytes, 0);
    ASSERT_EQ(f.lineCount, 1u);
    EXPECT_EQ(Line(*bench.lines, 1), X(length));
    EXPECT_EQ(f.errorText.str(), "");
    EXPECT_EQ(f.keywordText.str(), "");
  }
}

TEST(FzMessageSplit, FirstValuesOfTheFixedPartAndTheHeaderTexts) {
  ConverterBench bench;
  MessageBuffer& buffer = bench.areas->message;
  const std::uint8_t fixed[14] = {2, 0, 9, 0, 0xFF, 0xFF, 100, 0, 10, 0, 0, 0, 0, 0};
  const char texts[] = "01 Jan 97  00:00:00\0To\0 From\0Subj\0Text";  // the last zero byte is the text's
  std::memcpy(buffer.bytes.data(), fixed, sizeof fixed);
  std::memcpy(buffer.bytes.data() + sizeof fixed, texts, sizeof texts);
  buffer.writeIndex = static_cast<std::uint32_t>(sizeof fixed + sizeof texts);
  const PackedMessageTexts located = LocatePackedMessageTexts(buffer, buffer.writeIndex);
  MessageFields f;
  SetFirstValues(f, buffer, located, 0, 99);
  EXPECT_EQ(f.receiverAddress.str(), "99:10/65535");
  EXPECT_EQ(f.senderAddress.str(), "0:100/9");
  EXPECT_EQ(f.receiverText.str(), "To@99:10/65535");
  EXPECT_EQ(f.senderText.str(), "From@0:100/9");
  EXPECT_EQ(f.subjectText.str(), "Subj");
  EXPECT_EQ(f.dateText.str(), "01 Jan 97  00:00:00");
}

TEST(FzMessageSplit, FullBufferOfEmptyLinesFitsTheTable) {
  ConverterBench bench;
  TestFidoMessage m;
  m.dateTime = m.toUserName = m.fromUserName = m.subject = "";
  m.text = std::string(64490, '\r');  // the longest text that is not overflowed
  MessageFields fields = bench.split(m);
  EXPECT_EQ(fields.lineCount, 64490u);
  EXPECT_EQ(fields.firstLine, 2u);
  EXPECT_EQ(bench.lines->length[64490], 0u);

  // An overflowed message: the buffer is full to its last stored byte, and
  // the scan covers all but the three bytes the buffer count includes for a
  // text's end.
  ConverterBench full;
  MessageBuffer& buffer = full.areas->message;
  buffer.bytes.fill(0);
  buffer.bytes[0] = 2;  // the type word 2, low byte first
  for (std::uint32_t i = 18; i < kInputBlockSize; ++i) buffer.bytes[i] = 'x';
  for (std::uint32_t i = 18; i < kInputBlockSize; i += 2) buffer.bytes[i] = '\r';
  buffer.writeIndex = kInputBlockSize;
  const PackedMessageTexts texts = LocatePackedMessageTexts(buffer, kInputBlockSize - 2);
  EXPECT_EQ(texts.textOffset, 18u);
  EXPECT_EQ(texts.textBytes, kInputBlockSize - 2 - 19u);
  MessageFields f;
  SetFirstValues(f, buffer, texts, 2, 2);
  full.lines->text = buffer.bytes.data();
  SplitMessageLines(f, *full.lines, texts.textOffset, texts.textBytes, 0);
  // 64491 scanned bytes: "\r" (an empty line 1), then 32245 times "x\r".
  EXPECT_EQ(f.lineCount, 1u + 32245u);
  EXPECT_EQ(Line(*full.lines, 2), "x");
  EXPECT_EQ(Line(*full.lines, f.lineCount), "x");
}

}  // namespace
}  // namespace quenlix

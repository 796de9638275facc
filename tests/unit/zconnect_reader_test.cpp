// The ZConnect header rules: gathering header lines from the input blocks,
// splitting a line into name and value, and the table that holds them.
#include "formats/zconnect_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/input_reader.h"
#include "platform/files.h"

namespace quenlix {
namespace {

// A buffer file on disk, opened as the current input with its first block
// read, the way the buffer run starts.
class BufferFile {
 public:
  explicit BufferFile(const std::string& bytes) {
    char name[] = "/tmp/quenlix-zcreader-XXXXXX";
    int fd = mkstemp(name);
    path_ = name;
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    EXPECT_EQ(file_.openRead(path_), 0);
    StartInput(input, file_);
    AdvanceInput(input, input.position);
  }
  ~BufferFile() {
    file_.close();
    std::remove(path_.c_str());
  }
  InputBlock input;

 private:
  std::string path_;
  platform::File file_;
};

std::string Line(const HeaderLineTable& table, std::size_t i) { return table.line(i).str(); }

TEST(ReadHeaderLines, GathersLinesUpToTheEmptyLineAndStopsBehindItsCr) {
  // Empty lines before a header are skipped; LF anywhere is ignored; a NUL
  // arrives as 0x14; the position stops on the LF of the closing CR LF.
  std::string bytes("\r\n\r\nEMP: a\nb@1:2/3\r\nBET: x");
  bytes += std::string("\0y\r\n\r\nBODY", 10);
  BufferFile buffer(bytes);
  HeaderLineTable table;
  ASSERT_EQ(ReadHeaderLines(buffer.input, table), HeaderRead::complete);
  ASSERT_EQ(table.count(), 2u);
  EXPECT_EQ(Line(table, 0), "EMP: ab@1:2/3");
  EXPECT_EQ(Line(table, 1), "BET: x\x14y");
  EXPECT_EQ(buffer.input.buffer[buffer.input.position], '\n');
  EXPECT_EQ(buffer.input.position, bytes.size() - 5);
}

TEST(ReadHeaderLines, KeepsTheFirst255BytesOfALongLine) {
  std::string longValue(10000, 'v');
  BufferFile buffer("BET: " + longValue + "\r\nLEN: 0\r\n\r\n");
  HeaderLineTable table;
  ASSERT_EQ(ReadHeaderLines(buffer.input, table), HeaderRead::complete);
  ASSERT_EQ(table.count(), 2u);
  EXPECT_EQ(Line(table, 0), "BET: " + std::string(250, 'v'));
  EXPECT_EQ(Line(table, 1), "LEN: 0");
}

TEST(ReadHeaderLines, ABufferThatEndsInsideAHeaderIsCutOffOneOfLineEndsIsNot) {
  struct Case {
    const char* what;
    std::string bytes;
    HeaderRead read;
  };
  const Case cases[] = {
      {"no empty line behind the header", "EMP: a@1:2/3\r\nLEN: 0\r\n", HeaderRead::cutOff},
      // LF is no line end in a header: all of it is one line without a CR.
      {"LF alone as line end", "EMP: a@1:2/3\nLEN: 0\n\nText\n", HeaderRead::cutOff},
      {"a line without its CR", "\r\n\r\nEMP: a", HeaderRead::cutOff},
      {"zero bytes", std::string(4, '\0'), HeaderRead::cutOff},
      {"line ends alone", "\r\n\r\n\n\r", HeaderRead::endOfInput},
      {"nothing", "", HeaderRead::endOfInput},
  };
  for (const Case& c : cases) {
    BufferFile buffer(c.bytes);
    HeaderLineTable table;
    EXPECT_EQ(ReadHeaderLines(buffer.input, table), c.read) << c.what;
  }
}

TEST(ReadHeaderLines, ALineGoesOnAcrossTheBlockBoundary) {
  // The first line ends 3 bytes into the second block of 64,512 bytes.
  std::string bytes = "X-PAD: " + std::string(kInputBlockSize - 7 - 2, 'p') + "abcde\r\nLEN: 0\r\n\r\n";
  BufferFile buffer(bytes);
  HeaderLineTable table;
  ASSERT_EQ(ReadHeaderLines(buffer.input, table), HeaderRead::complete);
  ASSERT_EQ(table.count(), 2u);
  EXPECT_EQ(table.line(0).size(), 255u);
  EXPECT_EQ(Line(table, 1), "LEN: 0");
  EXPECT_EQ(buffer.input.count, bytes.size() - kInputBlockSize);
  EXPECT_EQ(buffer.input.buffer[buffer.input.position], '\n');
}

TEST(HeaderLineTable, HoldsAThousandReceiversAndRefusesABrokenHeader) {
  std::string header;
  for (int i = 1; i <= 1000; ++i) header += "EMP: r" + std::to_string(i) + "@2:240/5\r\n";
  BufferFile buffer(header + "LEN: 0\r\n\r\n");
  HeaderLineTable table;
  ASSERT_EQ(ReadHeaderLines(buffer.input, table), HeaderRead::complete);
  ASSERT_EQ(table.count(), 1001u);
  EXPECT_EQ(Line(table, 0), "EMP: r1@2:240/5");
  EXPECT_EQ(Line(table, 999), "EMP: r1000@2:240/5");

  // One line more than the limit is no mail header any more.
  std::string endless;
  for (std::size_t i = 0; i <= kHeaderLineLimit; ++i) endless += "X:\r\n";
  BufferFile broken(endless + "\r\n");
  table.clear();
  EXPECT_EQ(ReadHeaderLines(broken.input, table), HeaderRead::tooLong);
  EXPECT_EQ(table.count(), kHeaderLineLimit);

  // A table keeps its storage: the next message starts empty.
  table.clear();
  EXPECT_EQ(table.count(), 0u);
  EXPECT_TRUE(table.add("EMP: x"));
  EXPECT_EQ(Line(table, 0), "EMP: x");
}

TEST(SplitHeaderLine, NameBeforeTheFirstColonValueFromTheSecondCharacterBehindIt) {
  struct Case {
    std::string_view line;
    std::string_view name;
    std::string_view value;
  };
  const Case cases[] = {
      {"EMP: Sysop@2:240/5", "EMP", "Sysop@2:240/5"},
      {"emp: Klein@2:240/5", "EMP", "Klein@2:240/5"},  // name upper-cased, value keeps case
      {"BET:", "BET", ""},                             // colon last
      {"BET:x", "BET", ""},                            // one character after it
      {"BET:  a ", "BET", " a "},                      // only the first blank is skipped
      {"BET:-abc", "BET", "abc"},                      // that character is not looked at
      {"X-XP-ARC:", "X-XP-ARC", ""},
      {"Stichwort: a: b", "STICHWORT", "a: b"},
      {"E\xFCP: x@1:2/3", "E\xFCP", "x@1:2/3"},
      {": v", "", "v"},
  };
  for (const Case& c : cases) {
    LineText name;
    std::string_view value;
    ASSERT_TRUE(SplitHeaderLine(c.line, name, value)) << c.line;
    EXPECT_EQ(name.view(), c.name) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
  LineText name;
  std::string_view value;
  EXPECT_FALSE(SplitHeaderLine("no colon here", name, value));
  EXPECT_FALSE(SplitHeaderLine("", name, value));
}

TEST(HeaderBodyLength, TheLastLenLineThatIsANumber) {
  struct Case {
    std::vector<std::string> lines;
    std::int32_t length;
  };
  const Case cases[] = {
      {{"EMP: a@1:2/3", "BET: LEN: 9"}, 0},  // no LEN line
      {{"EMP: a@1:2/3", "LEN: 12"}, 12},
      {{"len: 7"}, 7},
      {{"LEN: 5", "LEN: 9"}, 9},
      {{"LEN: 5", "LEN: neun"}, 5},
      // The character behind the colon is passed over unseen.
      {{"LEN:5"}, 0},
      {{"LEN:  5"}, 5},
      {{"X-LEN: 5", "LENGTH: 6", "kein Doppelpunkt"}, 0},
      {{"LEN: -3"}, -3},
  };
  // One table for all, as a run uses it: each header starts from nothing.
  HeaderLineTable table;
  for (const Case& c : cases) {
    table.clear();
    for (const std::string& line : c.lines) table.add(line);
    EXPECT_EQ(HeaderBodyLength(table), c.length) << c.lines.back();
  }
}

TEST(BodyBytesFromHere, TheLfOfTheEmptyLineComesFirstWhereTheBufferHasOne) {
  struct Case {
    const char* bytes;
    std::int32_t bodyLength;
    std::uint64_t toRead;
  };
  const Case cases[] = {
      {"LEN: 3\r\n\r\nabc", 3, 4},
      {"LEN: 3\r\rabc", 3, 3},  // CR alone: the body starts behind it
      {"LEN: 0\r\n\r\n", 0, 0},
      {"LEN: -3\r\n\r\nabc", -3, 0},
  };
  for (const Case& c : cases) {
    BufferFile buffer(c.bytes);
    HeaderLineTable table;
    ASSERT_EQ(ReadHeaderLines(buffer.input, table), HeaderRead::complete) << c.bytes;
    EXPECT_EQ(HeaderBodyLength(table), c.bodyLength) << c.bytes;  // noted by the read
    EXPECT_EQ(BodyBytesFromHere(buffer.input, c.bodyLength), c.toRead) << c.bytes;
  }
}

TEST(SplitHeaderLine, TheHandledReceiverCountsAsEmp) {
  EXPECT_TRUE(IsReceiverName("EMP"));
  EXPECT_TRUE(IsReceiverName("E\xFCP"));
  EXPECT_TRUE(IsReceiverName("eMp"));
  EXPECT_TRUE(IsReceiverName("e\xFCp"));
  EXPECT_FALSE(IsReceiverName("E\x81P"));  // only the marker stands for M
  EXPECT_FALSE(IsReceiverName("EMPX"));
  EXPECT_FALSE(IsReceiverName("ABS"));
}

}  // namespace
}  // namespace quenlix

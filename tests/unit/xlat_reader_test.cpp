/*
 * Checks the character translation tables at two levels. ParseXlatLine is tested alone, one line
 * at a time, for what counts as a header, an entry or neither. The XlatFile tests then write a
 * whole file into a temporary directory, let ReadXlatTables load it and look at the tables it
 * leaves in run.xlat, where order, limits and the end of the file matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/run.h"
#include "config/xlat_line.h"
#include "config/xlat_reader.h"
#include "unit/config_test_files.h"

namespace quenlix {
namespace {

using test::TempDir;

TEST(XlatLine, HeadersEntriesAndSkippedLines) {
  struct Case {
    const char* line;
    XlatLineKind kind;
    const char* name;
    std::uint32_t source, target;
  } cases[] = {
      {"", XlatLineKind::Skip, "", 0, 0},
      {"; E4 84", XlatLineKind::Skip, "", 0, 0},
      {"[latin-1]", XlatLineKind::Header, "LATIN-1", 0, 0},
      {"[LATIN-1", XlatLineKind::Header, "LATIN-", 0, 0},  // the last character goes, whatever it is
      {"[", XlatLineKind::Header, "", 0, 0},
      {"[12345678901234567890]", XlatLineKind::Header, "1234567890123456", 0, 0},
      {"E4 84", XlatLineKind::Entry, "", 0xE4, 0x84},
      {"e4 84", XlatLineKind::Entry, "", 0xE4, 0x84},
      {"E4    84 rest", XlatLineKind::Entry, "", 0xE4, 0x84},
      {"E484", XlatLineKind::Entry, "", 0xE4, 0x84},
      {"E4 8", XlatLineKind::Entry, "", 0xE4, 0x08},
      {"E4 8x", XlatLineKind::Skip, "", 0, 0},
      {"G4 84", XlatLineKind::Skip, "", 0, 0},
      {"E4", XlatLineKind::Skip, "", 0, 0},
      {" E4 84", XlatLineKind::Skip, "", 0, 0},  // lines are taken as written
      {"E4\t84", XlatLineKind::Skip, "", 0, 0},  // only blanks separate
      {"41 61", XlatLineKind::Entry, "", 0x41, 0x61},
  };
  // Name and numbers are compared only for the kind of line that carries them; for a skipped line
  // the kind alone is checked.
  for (const Case& c : cases) {
    XlatLine line = ParseXlatLine(c.line);
    EXPECT_EQ(line.kind, c.kind) << c.line;
    if (c.kind == XlatLineKind::Header) {
      EXPECT_EQ(line.name.view(), c.name) << c.line;
    }
    if (c.kind == XlatLineKind::Entry) {
      EXPECT_EQ(line.source, c.source) << c.line;
      EXPECT_EQ(line.target, c.target) << c.line;
    }
  }
}

class XlatFile : public ::testing::Test {
 protected:
  // The reader finds the file through settings.xpDir, so this must be set before the first Read.
  // Each test gets a fixture of its own, with a new directory and a new Run.
  void SetUp() override { run.settings.xpDir = host.path(); }
  void Read(std::string_view bytes) {
    host.write("QUENLIX.XLT", bytes);
    ReadXlatTables(run);
  }
  TempDir host;
  quenlix::Run run;
};

// "41 61" is a valid entry to ParseXlatLine, so it is the table reader that drops source bytes
// below 0x80.
TEST_F(XlatFile, TablesStartAsIdentityAndTakeTheirEntries) {
  Read(
      "; Latin-1 to PC\r\n"
      "E4 11\r\n"  // before the first header: no effect
      "[ISO-8859-1]\r\n"
      "E4 84\r\n"
      "F6 94\r\n"
      "41 61\r\n"  // below 0x80: no effect
      "FC 81\r\n"
      "FC 9A\r\n"  // a later entry replaces the earlier one
      "[cp850]\n"
      "80 C7\n");
  const XlatTables& t = run.xlat;
  // Stops the test here on a wrong count, since the lines below index the tables.
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(t.tables[0].name.view(), "ISO-8859-1");
  for (std::size_t c = 0x80; c <= 0xFF; ++c) {
    std::uint8_t expected = static_cast<std::uint8_t>(c);
    if (c == 0xE4) expected = 0x84;
    if (c == 0xF6) expected = 0x94;
    if (c == 0xFC) expected = 0x9A;
    // A map holds only the upper half, shifted down by 0x80: the target for 0xE4 stands at index
    // 0x64.
    EXPECT_EQ(t.tables[0].map[c - 0x80], expected) << c;
  }
  EXPECT_EQ(t.tables[1].name.view(), "CP850");
  EXPECT_EQ(t.tables[1].map[0], 0xC7);
  // The first table sends 0xE4 to 0x84; finding it unchanged here shows that the second starts
  // from identity, not from a copy of the first.
  EXPECT_EQ(t.tables[1].map[0xE4 - 0x80], 0xE4);
}

TEST_F(XlatFile, FifthHeaderStopsReading) {
  // If only the fifth header were passed over, "80 02" would land in table D and replace its 0x01.
  Read("[A]\r\n[B]\r\n[C]\r\n[D]\r\n80 01\r\n[E]\r\n80 02\r\n");
  ASSERT_EQ(run.xlat.count, 4);
  EXPECT_EQ(run.xlat.tables[3].name.view(), "D");
  EXPECT_EQ(run.xlat.tables[3].map[0], 0x01);
}

TEST_F(XlatFile, MissingCommentOnlyAndBinaryFiles) {
  ReadXlatTables(run);
  EXPECT_EQ(run.xlat.count, 0);
  Read("; only\r\n;comments\r\n\r\n");
  EXPECT_EQ(run.xlat.count, 0);
  // Noise without a header never starts a table; the 0x1A ends the file.
  std::string noise;
  // The bytes run from 0x01 to 0xFB, so there is no zero among them, and the largest product,
  // 99999 * 7919, still fits an int.
  for (int i = 0; i < 100000; ++i) noise += static_cast<char>((i * 7919) % 251 + 1);
  noise += "\x1A[AFTER]\r\n";
  Read(noise);
  for (int i = 0; i < run.xlat.count; ++i) EXPECT_NE(run.xlat.tables[static_cast<std::size_t>(i)].name.view(), "AFTER");
}

// The name keeps its first 16 characters, and the rest of the line is dropped up to its end, so
// "E4 84" is read as a line of its own and lands in that table.
TEST_F(XlatFile, EnormousLineIsCutAndTheNextLineStillCounts) {
  Read("[" + std::string(1000000, 'x') + "]\r\nE4 84\r\n");
  ASSERT_EQ(run.xlat.count, 1);
  EXPECT_EQ(run.xlat.tables[0].name.view(), std::string(16, 'X'));
  EXPECT_EQ(run.xlat.tables[0].map[0xE4 - 0x80], 0x84);
}

}  // namespace
}  // namespace quenlix

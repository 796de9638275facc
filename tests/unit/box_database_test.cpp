/*
 * Tests how ReadBoxDatabase turns the host's box table into path definitions. Record and Table
 * build the bytes, the fixture writes them as BOXEN.DB1 into a temporary host directory and runs
 * the reader, and the tests compare the console output and the patterns left in
 * run.settings.paths. Damaged tables are covered as well: some give an error line, others silently
 * add nothing or just the records that could be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/box_database.h"
#include "config/run.h"
#include "unit/config_test_files.h"

namespace quenlix {
namespace {

using test::BoxFieldLayout;
using test::BoxTableHead;
using test::ConsoleOutputOf;
using test::PascalField;
using test::StdinFromNull;
using test::TempDir;

// The host's own layout, shortened: a status byte, then BOXNAME (21 bytes),
// a field the program does not read (10) and NETZTYP (1): records of 33 bytes.
const std::vector<BoxFieldLayout> kFields = {{"BOXNAME", 21}, {"USERNAME", 10}, {"NETZTYP", 1}};
constexpr std::uint16_t kRecordSize = 1 + 21 + 10 + 1;

// The parts must stand in the order of kFields and add up to kRecordSize, because the table head
// announces both. A 21-byte field holds a length byte and up to 20 characters.
std::string Record(std::string_view name, std::uint8_t netType, std::uint8_t status = 0) {
  std::string r(1, static_cast<char>(status));
  r += PascalField(name, 21);
  r += PascalField("user", 10);
  r += static_cast<char>(netType);
  return r;
}

// The last argument of BoxTableHead is the number of fields less one in the calls here: 2 for
// three fields, 32 for 33.
std::string Table(const std::vector<std::string>& records) {
  std::string bytes = BoxTableHead(kFields, static_cast<std::uint32_t>(records.size()), kRecordSize, 2);
  for (const std::string& r : records) bytes += r;
  return bytes;
}

class BoxDatabase : public ::testing::Test {
 protected:
  void SetUp() override { run.settings.xpDir = host.path(); }
  // Reads the table and returns the console output.
  std::string Read(std::string_view bytes) {
    host.write("BOXEN.DB1", bytes);
    return ReadAgain();
  }
  // Reads whatever stands in the directory, so a test can also run without a table.
  std::string ReadAgain() {
    StdinFromNull noKeyboard;
    return ConsoleOutputOf([&] { ReadBoxDatabase(run); });
  }
  // Also checks that each definition carries a pattern alone, with no board path and no force
  // flag, so it suits only paths that came from the table.
  std::vector<std::string> Patterns() const {
    std::vector<std::string> out;
    for (const PathDefinition& d : run.settings.paths) {
      EXPECT_TRUE(d.boardPath.empty());
      EXPECT_FALSE(d.forcePath || d.forceSeenBy);
      out.push_back(d.pattern.str());
    }
    return out;
  }
  TempDir host;
  quenlix::Run run;
};

TEST_F(BoxDatabase, FidoBoxesBecomePatternsInFileOrder) {
  std::string out = Read(Table({
      Record("2:2426/1000", 30), Record("99:99/1", 30),  // the host's dummy zone
      Record("2:2426/2000", 30, 1),                      // deleted
      Record("MAUS-BOX", 11),                            // another net type
      Record("2:240/5", 30, 2),                          // any other status counts
      Record("12345678901234567890", 30),                // a name that fills its field
  }));
  EXPECT_EQ(out, "");
  EXPECT_EQ(Patterns(), (std::vector<std::string>{"2:2426/1000", "2:240/5", "12345678901234567890"}));
}

// The same record gives a pattern when the list is empty; one path already set keeps the table
// out.
TEST_F(BoxDatabase, NothingIsAddedWhenTheConfigurationHasPaths) {
  PathDefinition d;
  d.pattern = "2:";
  d.boardPath = "/FIDO/";
  run.settings.paths.push_back(d);
  EXPECT_EQ(Read(Table({Record("2:2426/1000", 30)})), "");
  ASSERT_EQ(run.settings.paths.size(), 1u);
  EXPECT_EQ(run.settings.paths[0].pattern.view(), "2:");
}

// In these cases the file exists but its head is not accepted, which gives code 100; a missing
// file gives 2.
TEST_F(BoxDatabase, OpenErrorsGiveTheirLineAndNoDefinitions) {
  const std::string path = host.path() + "BOXEN.DB1";
  struct Case {
    const char* what;
    std::string bytes;
    int code;
  } cases[] = {
      {"wrong signature", "DB2\x1A" + Table({Record("2:2426/1", 30)}).substr(4), 100},
      {"empty file", "", 100},
      {"header cut short", Table({}).substr(0, 40), 100},
      {"binary noise", std::string(5000, '\xE9'), 100},
  };
  for (const Case& c : cases) {
    run.settings.paths.clear();
    EXPECT_EQ(Read(c.bytes), std::to_string(c.code) + ": Fehler beim Oeffnen von " + path + "\n") << c.what;
    EXPECT_TRUE(run.settings.paths.empty()) << c.what;
  }
}

// Calls ReadAgain because Read would create the file first.
TEST_F(BoxDatabase, MissingFileIsErrorTwo) {
  EXPECT_EQ(ReadAgain(), "2: Fehler beim Oeffnen von " + host.path() + "BOXEN.DB1\n");
  EXPECT_TRUE(run.settings.paths.empty());
}

TEST_F(BoxDatabase, TablesThatPointPastTheirEndAddNothingOrWhatWasRead) {
  const std::string good = Table({Record("2:1/1", 30), Record("2:1/2", 30), Record("2:1/3", 30)});
  std::string moreRecordsThanBytes = good;
  moreRecordsThanBytes[4] = '\x50';  // 80 records announced, 3 there
  moreRecordsThanBytes[7] = '\x7F';
  // 28 of the 33 bytes remain. The name is still whole, yet the record must not count.
  std::string cutInThirdRecord = good.substr(0, good.size() - 5);
  // Ends 8 bytes into the second 32-byte descriptor.
  std::string cutInDescriptors = good.substr(0, 64 + 40);

  std::vector<BoxFieldLayout> many(33, BoxFieldLayout{"X", 1});
  many[0] = {"BOXNAME", 21};
  many[1] = {"NETZTYP", 1};
  // The 31 fields named X take one byte each, so the record has 1 + 21 + 1 + 31 = 54 bytes.
  std::string tooManyDescriptors = BoxTableHead(many, 1, 1 + 21 + 1 + 31, 32) + std::string(54, '\0');

  // A record size too small to hold NETZTYP: the field would lie outside.
  std::string recordTooSmall = BoxTableHead(kFields, 1, 10, 2) + Record("2:1/1", 30);
  std::string zeroRecordSize = BoxTableHead(kFields, 1, 0, 2) + Record("2:1/1", 30);
  std::vector<BoxFieldLayout> withoutNetType = {{"BOXNAME", 21}};
  // 22 bytes are the status byte and BOXNAME, so the record has no net type to judge it by.
  std::string noNetType = BoxTableHead(withoutNetType, 1, 22, 0) + Record("2:1/1", 30).substr(0, 22);
  // A length byte that claims more than its field holds is cut at the field's end.
  std::string longLength = Table({Record("2:1/1", 30)});
  // The first record begins at 64 + 3 * 32 = 160 with its status byte; 161 is the length byte of
  // BOXNAME. The claimed 255 is cut to 20, so the pattern is the 5 characters of the name and 15
  // zero bytes of padding.
  longLength[64 + 3 * 32 + 1] = '\xFF';

  struct Case {
    const char* what;
    const std::string& bytes;
    std::vector<std::string> patterns;
  } cases[] = {
      {"more records announced than there", moreRecordsThanBytes, {"2:1/1", "2:1/2", "2:1/3"}},
      {"last record cut", cutInThirdRecord, {"2:1/1", "2:1/2"}},
      {"descriptor table cut", cutInDescriptors, {}},
      {"33 descriptors", tooManyDescriptors, {}},
      {"record smaller than its fields", recordTooSmall, {}},
      {"record size 0", zeroRecordSize, {}},
      {"no NETZTYP", noNetType, {}},
      {"length byte past the record", longLength, {"2:1/1" + std::string(15, '\0')}},
  };
  for (const Case& c : cases) {
    // Patterns left from the case before would keep the next table from being read.
    run.settings.paths.clear();
    EXPECT_EQ(Read(c.bytes), "") << c.what;
    EXPECT_EQ(Patterns(), c.patterns) << c.what;
  }
}

TEST_F(BoxDatabase, LastDescriptorOfANameCountsAndNameIsCutTo32) {
  // Two BOXNAME fields: the second is the one read.
  std::vector<BoxFieldLayout> fields = {{"BOXNAME", 5}, {"NETZTYP", 1}, {"BOXNAME", 40}};
  std::string record(1, '\0');
  record += PascalField("old", 5);
  // 0x1E is 30, the net type whose boxes become patterns.
  record += '\x1E';
  record += PascalField(std::string(39, '7'), 40);
  std::string bytes = BoxTableHead(fields, 1, 1 + 5 + 1 + 40, 2) + record;
  EXPECT_EQ(Read(bytes), "");
  // The 39 digits of the second field come out as 32; "old" would mean that the first field was
  // read.
  EXPECT_EQ(Patterns(), (std::vector<std::string>{std::string(32, '7')}));
}

TEST_F(BoxDatabase, ManyRecordsAcrossBlocks) {
  // More than one 64 KB block of records; every one is read.
  std::vector<std::string> records;
  // 3000 records of 33 bytes are 99000 bytes, more than the 65536 of one block. Only odd numbers
  // get net type 30, which leaves 1500 patterns from 2:1/1 to 2:1/2999; a record lost or read
  // twice at a block's edge would change the count or the ends.
  for (int i = 0; i < 3000; ++i) records.push_back(Record("2:1/" + std::to_string(i), i % 2 ? 30 : 5));
  EXPECT_EQ(Read(Table(records)), "");
  std::vector<std::string> patterns = Patterns();
  ASSERT_EQ(patterns.size(), 1500u);
  EXPECT_EQ(patterns.front(), "2:1/1");
  EXPECT_EQ(patterns.back(), "2:1/2999");
}

}  // namespace
}  // namespace quenlix

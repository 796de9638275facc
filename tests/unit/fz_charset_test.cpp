#include <gtest/gtest.h>

#include <string>

#include "fido_to_zc/charset_translation.h"

namespace quenlix {
namespace {

XlatTables TwoTables() {
  XlatTables tables;
  tables.count = 2;
  tables.tables[0].name = "ISO-8859-1";
  tables.tables[1].name = "LATIN-1";
  for (int t = 0; t < 2; ++t) {
    for (int i = 0; i < 128; ++i) tables.tables[t].map[i] = static_cast<std::uint8_t>(0x80 + i);
  }
  tables.tables[0].map[0xE4 - 0x80] = 0x84;
  tables.tables[1].map[0xE4 - 0x80] = 0x8E;
  tables.tables[1].map[0xA7 - 0x80] = 0x15;
  return tables;
}

TEST(Charset, IbmLikeNames) {
  for (const char* name : {"IBMPC 2", "xIBMPCx", "ASCII 1", "PC-8 2"}) EXPECT_TRUE(IsIbmLikeCharset(name)) << name;
  for (const char* name : {"", "ibmpc 2", "LATIN-1 2", "PC8"}) EXPECT_FALSE(IsIbmLikeCharset(name)) << name;
}

TEST(Charset, TableChoiceByName) {
  XlatTables tables = TwoTables();
  struct Case {
    const char* charset;
    TranslationPass pass;
    int table;  // 0 none, else number
  };
  const Case cases[] = {
      {"LATIN-1 2", TranslationPass::First, 2},
      {"latin-1 2", TranslationPass::First, 0},   // exact case
      {"ISO-8859-1 LATIN-1", TranslationPass::First, 1},  // file order wins
      {"IBMPC 2", TranslationPass::First, 0},
      {"", TranslationPass::First, 0},
      {"CP850", TranslationPass::First, 0},
      {"IBMPC 2", TranslationPass::Gateway, 1},   // gateway: PC-like means table 1
      {"LATIN-1 2", TranslationPass::Gateway, 2},
      {"", TranslationPass::Gateway, 0},
  };
  for (const Case& c : cases) {
    const XlatTable* table = ChooseXlatTable(tables, c.charset, c.pass);
    int number = table == nullptr ? 0 : static_cast<int>(table - &tables.tables[0]) + 1;
    EXPECT_EQ(number, c.table) << c.charset << " pass " << int(c.pass);
  }
  XlatTables none;
  EXPECT_EQ(ChooseXlatTable(none, "IBMPC 2", TranslationPass::Gateway), nullptr);
  EXPECT_EQ(ChooseXlatTable(none, "LATIN-1", TranslationPass::First), nullptr);
}

TEST(Charset, TranslatesUpperHalfOnly) {
  XlatTables tables = TwoTables();
  Text<32> text(std::string_view("a\xE4\xA7\x7F\xFF", 5));
  TranslateText(text, tables.tables[1]);
  EXPECT_EQ(text.view(), std::string_view("a\x8E\x15\x7F\xFF", 5));
  std::string bytes("\xE4\xE4z");
  TranslateBytes(bytes.data(), 1, tables.tables[0]);
  EXPECT_EQ(bytes, "\x84\xE4z");
}

}  // namespace
}  // namespace quenlix

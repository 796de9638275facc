/*
 * Checks how a message's declared character set picks a translation table and what the two
 * translation passes then change. Most cases share a pair of tables that differ at byte 0xE4, so
 * the byte that comes out tells which table ran, or that none did. The early tests call the name
 * check, the table choice and the byte translation directly. The later ones put a whole message
 * through a pass and look at its header texts and lines; the last reaches the gateway pass through
 * the sender stage, after the route and addresses are set.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/run.h"
#include "fido_to_zc/charset/translation.h"
#include "fido_to_zc/sender_route.h"
#include "unit/fz_stage_fixture.h"

namespace quenlix {
namespace {

// Both maps start as the identity, so a byte without an entry of its own passes unchanged. The
// index is the byte minus 0x80: 0xE4 sits at 0x64 and becomes 0x84 by the first table, 0x8E by the
// second. Only the second changes 0xA7.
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

// The match is by exact case and finds the name inside a longer text, as "xIBMPCx" shows; "PC8"
// fails for want of its hyphen.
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
      {"latin-1 2", TranslationPass::First, 0},           // exact case
      {"ISO-8859-1 LATIN-1", TranslationPass::First, 1},  // file order wins
      {"IBMPC 2", TranslationPass::First, 0},
      {"", TranslationPass::First, 0},
      {"CP850", TranslationPass::First, 0},
      {"IBMPC 2", TranslationPass::Gateway, 1},  // gateway: PC-like means table 1
      {"LATIN-1 2", TranslationPass::Gateway, 2},
      {"", TranslationPass::Gateway, 0},
  };
  for (const Case& c : cases) {
    const XlatTable* table = ChooseXlatTable(tables, c.charset, c.pass);
    // The pointer difference only makes sense because the choice returns an entry of this very
    // array, not a copy. The second entry gives 1 + 1 = 2, and null becomes 0.
    int number = table == nullptr ? 0 : static_cast<int>(table - &tables.tables[0]) + 1;
    EXPECT_EQ(number, c.table) << c.charset << " pass " << int(c.pass);
  }
  // With no table loaded, the gateway rule "PC-like means table 1" has to give null too, not the
  // first slot of an empty set.
  XlatTables none;
  EXPECT_EQ(ChooseXlatTable(none, "IBMPC 2", TranslationPass::Gateway), nullptr);
  EXPECT_EQ(ChooseXlatTable(none, "LATIN-1", TranslationPass::First), nullptr);
}

TEST(Charset, TranslatesUpperHalfOnly) {
  XlatTables tables = TwoTables();
  // 0x7F lies just below the mapped half and 0xFF is its last entry, index 127, so both ends of
  // the range are covered.
  Text<32> text(std::string_view("a\xE4\xA7\x7F\xFF", 5));
  TranslateText(text, tables.tables[1]);
  EXPECT_EQ(text.view(), std::string_view("a\x8E\x15\x7F\xFF", 5));
  std::string bytes("\xE4\xE4z");
  // The length of 1 limits the work to the first byte; the second 0xE4 must survive.
  TranslateBytes(bytes.data(), 1, tables.tables[0]);
  EXPECT_EQ(bytes, "\x84\xE4z");
}

// Holds copies of the lines as strings, so a test can read them after the staged text of the
// helper is gone.
struct Translated {
  MessageFields fields;
  std::string line1;
  std::string line2;
};

// A message with "\xE4" in every text and an A7 (a zero byte of the packet)
// in its second line.
Translated Translate(const char* charset, TranslationPass pass, const XlatTables& tables) {
  MessageFields f;
  f.charset = charset;
  f.senderText = "J\xE4ger@2:240/5";
  f.receiverText = "M\xE4x@2:241/6";
  f.subjectText = "K\xE4se";
  f.toName = "M\xE4x";
  f.mailer = "M\xE4iler";
  test::StagedText text(
      {"\x01"
       "CHRS: x",
       "\xE4\xA7\x7F"});
  TranslateMessageCharset(tables, f, *text.lines, text.lines->count, pass);
  return {f, text.line(1), text.line(2)};
}

TEST(Charset, FirstPassTranslatesLinesAndHeaderTexts) {
  XlatTables tables = TwoTables();
  Translated t = Translate("LATIN-1 2", TranslationPass::First, tables);
  EXPECT_EQ(t.fields.charset.view(), "IBMPC 2");
  EXPECT_EQ(t.fields.orgCharset.view(), "LATIN-1 2");
  EXPECT_EQ(t.line2, "\x8E\x15\x7F");
  // This line holds no byte above 0x7F, so the pass leaves it as it was: the kludge in the text
  // keeps its old declaration while the charset field moves on to IBMPC 2.
  EXPECT_EQ(t.line1,
            "\x01"
            "CHRS: x");
  EXPECT_EQ(t.fields.senderText.view(), "J\x8Eger@2:240/5");
  EXPECT_EQ(t.fields.receiverText.view(), "M\x8Ex@2:241/6");
  EXPECT_EQ(t.fields.subjectText.view(), "K\x8Ese");
  // Other texts stay as received.
  EXPECT_EQ(t.fields.toName.view(), "M\xE4x");
  EXPECT_EQ(t.fields.mailer.view(), "M\xE4iler");

  for (const char* untouched : {"latin-1 2", "IBMPC 2", "", "CP850"}) {
    Translated u = Translate(untouched, TranslationPass::First, tables);
    EXPECT_EQ(u.fields.charset.view(), untouched);
    EXPECT_EQ(u.fields.orgCharset.view(), "");
    EXPECT_EQ(u.line2, "\xE4\xA7\x7F");
    EXPECT_EQ(u.fields.subjectText.view(), "K\xE4se");
  }
  // Without any table nothing is translated.
  Translated none = Translate("LATIN-1 2", TranslationPass::First, XlatTables{});
  EXPECT_EQ(none.fields.charset.view(), "LATIN-1 2");
  EXPECT_EQ(none.line2, "\xE4\xA7\x7F");
}

TEST(Charset, GatewayPassTakesTableOneForPcSets) {
  XlatTables tables = TwoTables();
  Translated t = Translate("IBMPC 2", TranslationPass::Gateway, tables);
  EXPECT_EQ(t.fields.charset.view(), "IBMPC 2");
  EXPECT_EQ(t.fields.orgCharset.view(), "IBMPC 2");
  // 0xA7 staying put rules out table 2, which would have made it 0x15.
  EXPECT_EQ(t.line2, "\x84\xA7\x7F");  // table 1
  Translated u = Translate("", TranslationPass::Gateway, tables);
  // An empty original set proves little here, as the declared set was empty as well; the unchanged
  // 0xE4 in the second line is what shows that no table ran.
  EXPECT_EQ(u.fields.orgCharset.view(), "");
  EXPECT_EQ(u.line2, "\xE4\xA7\x7F");
}

// The gateway pass runs from the sender stage, only for gateway mail and
// with GATEXLAT on, and sees the sender as SetRouteAndAddresses left it.
TEST(Charset, GatewayPassRunsOnlyForGatewayMail) {
  struct Case {
    bool gateXlat;
    const char* fromText;
    bool translated;
  };
  // The first case has both conditions, and each of the others lacks one: no FROM text, then the
  // setting off.
  for (const Case& c : {Case{true, "J\xE4ger <jd@example.com>", true}, Case{true, "", false},
                        Case{false, "J\xE4ger <jd@example.com>", false}}) {
    auto run = std::make_unique<quenlix::Run>();
    run->xlat = TwoTables();
    run->settings.gateXlat = c.gateXlat;
    PacketAddresses addresses;
    addresses.receiver3D = "2:240/5";
    MessageFields f;
    f.netmail = true;
    f.charset = "IBMPC 2";
    f.senderText = "G\xE4te@2:240/5";
    f.senderAddress = "2:240/5";
    f.receiverText = "Eva@2:241/6";
    f.fromText = c.fromText;
    test::StagedText text({"FROM: x", "\xE4"});
    // The count is set by hand because no earlier stage has read the text into these fields.
    f.lineCount = text.lines->count;
    SetRouteAndAddresses(addresses, f, *text.lines);
    FinishSenderAndReceiver(run->settings, run->xlat, f, *text.lines);
    EXPECT_EQ(text.line(2), c.translated ? "\x84" : "\xE4") << c.fromText;
    EXPECT_EQ(f.orgCharset.view(), c.translated ? "IBMPC 2" : "") << c.fromText;
    // fromText is not translated: the name keeps its byte.
    if (c.translated) {
      EXPECT_EQ(f.fullName.view(), "J\xE4ger");
      EXPECT_EQ(f.senderText.view(), "G\x84te@2:240/5");
    }
  }
}

}  // namespace
}  // namespace quenlix

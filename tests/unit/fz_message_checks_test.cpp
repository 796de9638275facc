#include <gtest/gtest.h>

#include "fido_to_zc/message_checks.h"

namespace quenlix {
namespace {

TEST(MessageChecks, MarkRulesFollowMarkErrorBits) {
  struct Case {
    MarkRule rule;
    std::uint8_t mask;
    bool faulty;
  };
  const Case cases[] = {
      {MarkRule::Always, 0, true},          {MarkRule::Never, 0xFF, false},
      {MarkRule::Length, 0x01, true},       {MarkRule::Length, 0x0E, false},
      {MarkRule::MissingField, 0x02, true}, {MarkRule::MissingField, 0x0D, false},
      {MarkRule::ControlCharacters, 0x04, true}, {MarkRule::ControlCharacters, 0x0B, false},
      {MarkRule::Kludge, 0x08, true},       {MarkRule::Kludge, 0x87, false},
      // Position 8 says nothing about marking itself.
      {MarkRule::Length, 0x80, false},
  };
  for (const Case& c : cases) {
    Text<255> errors;
    bool faulty = false;
    RecordError(errors, faulty, c.mask, "MsgId fehlt, ", c.rule);
    EXPECT_EQ(faulty, c.faulty) << int(c.rule) << " " << int(c.mask);
    EXPECT_EQ(errors.view(), "MsgId fehlt, ");
  }
}

TEST(MessageChecks, ListsKeepOrderAndAreCutAt255) {
  Text<255> errors;
  Text<255> keywords;
  bool faulty = true;
  RecordError(errors, faulty, 0, "MsgId fehlt, ", MarkRule::Kludge);
  EXPECT_TRUE(faulty);  // never cleared
  RecordError(errors, faulty, 0, "Falsche Adresse ,", MarkRule::Always);
  EXPECT_EQ(errors.view(), "MsgId fehlt, Falsche Adresse ,");
  CloseErrorText(errors);
  EXPECT_EQ(errors.view(), "MsgId fehlt, Falsche Adresse");

  RecordKeyword(keywords, faulty, 0, "Ascii-Codes unter 32", MarkRule::ControlCharacters);
  RecordKeyword(keywords, faulty, 0, "*Crashmail*", MarkRule::Never);
  EXPECT_EQ(keywords.view(), "\rAscii-Codes unter 32\r*Crashmail*");
  EXPECT_EQ(KeywordLineText(keywords).view(), "Ascii-Codes unter 32, *Crashmail*");
  EXPECT_EQ(KeywordLineText("").view(), "");

  Text<255> many;
  for (int i = 0; i < 30; ++i) RecordError(many, faulty, 0, "Null-Bytes, ", MarkRule::Always);
  EXPECT_EQ(many.size(), 255u);
  EXPECT_EQ(many.view().substr(0, 24), "Null-Bytes, Null-Bytes, ");

  // Two bytes or fewer stay as they are.
  Text<255> shortList(", ");
  CloseErrorText(shortList);
  EXPECT_EQ(shortList.view(), ", ");
}

}  // namespace
}  // namespace quenlix

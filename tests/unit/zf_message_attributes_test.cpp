// Subject markers, the serial turned back by the host's tag, and the flag
// names that become attribute bits.
#include "zc_to_fido/message_attributes.h"

#include <gtest/gtest.h>

#include <string>

namespace quenlix {
namespace {

TEST(SubjectMarkers, TakenFromTheFrontInTheirOrder) {
  struct Case {
    std::string subject;
    std::string subjectAfter;
    std::string flagsAfter;
    bool crash;
    int serialTurns;
  };
  const Case cases[] = {
      {"\xAD\x9B\xF8"
       "CRA\xF8\xF8hld\xF8Hallo",
       "Hallo", " CRA HLD ", true, 0},
      {"\xF8\xE6\xF8Re: Test", "Re: Test", " ", false, 1},
      {"\xF8\xE6\xF8\xF8\xE6\xF8x", "x", " ", false, 2},
      // 0x9B in front of 0xAD is no sent marker: only the crash marker goes.
      {"\x9B\xAD"
       "a",
       "\xAD"
       "a",
       " ", true, 0},
      // An opening 0xF8 without a closing one goes alone.
      {"\xF8"
       "abc",
       "abc", " ", false, 0},
      // Closed at once: the first pass takes one 0xF8, the next the other.
      {"\xF8\xF8X", "X", " ", false, 0},
      // Markers count only at the front.
      {"Hallo \xF8"
       "CRA\xF8",
       "Hallo \xF8"
       "CRA\xF8",
       " ", false, 0},
      {"", "", " ", false, 0},
  };
  // Names from an X-FIDO-FLAGS value end without a blank; a marker name
  // behind them stays a word of its own.
  FieldText markedSubject(
      "\xF8"
      "cra\xF8x");
  FieldText joinedFlags("  DIR");
  TakeSubjectMarkers(markedSubject, joinedFlags);
  EXPECT_EQ(joinedFlags.str(), "  DIR CRA ");
  for (const Case& c : cases) {
    FieldText subject(c.subject);
    FieldText flags(" ");
    SubjectMarkers markers = TakeSubjectMarkers(subject, flags);
    EXPECT_EQ(subject.str(), c.subjectAfter) << c.subject;
    EXPECT_EQ(flags.str(), c.flagsAfter) << c.subject;
    EXPECT_EQ(markers.crashMarker, c.crash) << c.subject;
    EXPECT_EQ(markers.serialTurns, c.serialTurns) << c.subject;
  }
}

TEST(SubjectMarkers, SerialTurnedBackByFourBits) {
  struct Case {
    std::string id;
    std::string expected;
  };
  const Case cases[] = {
      {"2:240/5 12345678", "2:240/5 81234567"},
      {"abcdef01", "1abcdef0"},
      {"2:240/5 1", "2:240/5 10000000"},
      {"2:240/5 xyz", "2:240/5 xyz"},
      {"2:240/5 ", "2:240/5 "},
      {"2:240/5 123456789", "2:240/5 123456789"},  // more than 32 bits
      {"", ""},
  };
  for (const Case& c : cases) {
    FieldText id(c.id);
    TurnSerialBack(id);
    EXPECT_EQ(id.str(), c.expected) << c.id;
  }
}

TEST(TakeFlagName, OnlyWholeWordsAndOnlyTheFirstOccurrence) {
  struct Case {
    std::string flags;
    std::string name;
    bool found;
    std::string flagsAfter;
  };
  const Case cases[] = {
      {" CRA HLD ", "CRA", true, " HLD "},
      {"  DIR CRA", "CRA", true, "  DIR"},
      {" CRASH", "CRA", false, " CRASH"},
      // The first occurrence is not a word: the name is not looked for again.
      {" XCRA CRA", "CRA", false, " XCRA CRA"},
      {" CRA CRA", "CRA", true, " CRA"},
      {"CRA", "CRA", true, ""},
      {" ", "CRA", false, " "},
  };
  for (const Case& c : cases) {
    FieldText flags(c.flags);
    std::uint16_t attribute = 0x0100;
    bool found = TakeFlagName(c.name, 0x0002, attribute, flags);
    EXPECT_EQ(found, c.found) << c.flags;
    EXPECT_EQ(attribute, c.found ? 0x0102 : 0x0100) << c.flags;
    EXPECT_EQ(flags.str(), c.flagsAfter) << c.flags;
  }
}

TEST(TakeFlagName, AllNamesGiveTheirBitsAndUnknownNamesStay) {
  FieldText flags("  DIR PVT RCV SNT TRS ORP LOC FRQ ARQ URQ RRQ RRC FIL K/S HLD CRA IMM");
  std::uint16_t attribute = 0;
  TakeAllFlagNames(attribute, flags);
  // Every named bit but 0x0080 (K/S) and 0x0400.
  EXPECT_EQ(attribute, 0xFB7F);
  EXPECT_EQ(flags.str(), "  DIR K/S IMM");
}

}  // namespace
}  // namespace quenlix

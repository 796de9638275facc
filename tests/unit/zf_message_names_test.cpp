// The to-name, from-name and subject of a packed message: cut to the 35,
// 35 and 71 bytes of their fields, never inside a UTF-8 character.
#include "zc_to_fido/message_names.h"

#include <gtest/gtest.h>

#include <string>

namespace quenlix {
namespace {

std::string Joined(const MessageNames& names) { return names.joined.str(); }

TEST(MessageNames, EachTextIsCutToItsField) {
  const std::string name35(35, 'n');
  const std::string subject71(71, 's');
  struct Case {
    std::string to, from, subject;
    std::string joined;
    bool subjectCut;
  };
  const Case cases[] = {
      {name35, name35, subject71, name35 + '\0' + name35 + '\0' + subject71, false},
      {name35 + "X", name35 + "Y", subject71 + "Z", name35 + '\0' + name35 + '\0' + subject71, true},
      {std::string(200, 't'), "", std::string(160, 'b'), std::string(35, 't') + '\0' + '\0' + std::string(71, 'b'),
       true},
      {"Sysop", "Hans", "", std::string("Sysop\0Hans\0", 11), false},
  };
  for (const Case& c : cases) {
    MessageNames names = JoinMessageNames(c.to, c.from, c.subject, false);
    EXPECT_EQ(Joined(names), c.joined) << c.to.size() << " " << c.from.size() << " " << c.subject.size();
    EXPECT_EQ(names.subjectCut, c.subjectCut) << c.subject.size();
  }
}

TEST(MessageNames, TheCutKeepsUtf8CharactersWhole) {
  const std::string x69(69, 'x');
  struct Case {
    std::string text;
    bool utf8;
    std::size_t kept;  // bytes left of the 71-byte field
  };
  const Case cases[] = {
      {x69 + "\xC3\xA4", true, 71},                 // "ä" ends right at the limit
      {x69 + "x\xC3\xA4", true, 70},                // "ä" would stand across it: it goes
      {x69 + "\xE2\x82\xAC", true, 69},             // "€", three bytes, split after two
      {x69 + "\xF0\x9F\x98\x80", true, 69},         // four bytes, split after two
      {x69 + "x" + "x\xF0\x9F\x98\x80", true, 71},  // starts behind the limit
      {x69 + "x\xC3\xA4", false, 71},               // code page 437: a byte is a character
      {"x" + std::string(80, '\x80'), true, 71},    // no characters at all: the limit stands
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutToField(c.text, kSubjectFieldBytes, c.utf8), c.text.substr(0, c.kept))
        << c.text.size() << " bytes, utf8 " << c.utf8;
  }
  // The names are cut the same way.
  const std::string name = std::string(34, 'n') + "\xC3\xA4";
  EXPECT_EQ(Joined(JoinMessageNames(name, name, "", true)), std::string(34, 'n') + '\0' + std::string(34, 'n') + '\0');
}

}  // namespace
}  // namespace quenlix

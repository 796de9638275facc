// The kind of a kludge line by its keyword, in any case, with or without
// its colon.
#include "formats/text_line_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace quenlix {
namespace {

TEST(TextLineKinds, KludgeKindByItsKeywordInAnyCase) {
  struct Case {
    std::string line;
    KludgeKind kind;
  } cases[] = {
      {"\x01MSGID: 2:240/5 12345678", KludgeKind::MsgId},
      {"\x01msgid 2:240/5 12345678", KludgeKind::MsgId},
      {"\x01PATH: 240/5", KludgeKind::Path},
      {"\x01Via 2:240/5 @20260101.120000", KludgeKind::Via},
      {"\x01"
       "Chrs: IBMPC 2",
       KludgeKind::Charset},
      {"\x01"
       "CHARSET: LATIN-1 2",
       KludgeKind::Charset},
      {"\x01"
       "CHARSET:",
       KludgeKind::Charset},  // no blank: the whole line is the keyword
      {"\x01"
       "FmPt 1",
       KludgeKind::Fmpt},
      {"\x01TOPT: 2", KludgeKind::Topt},
      {"\x01PID: Mailer 1.0", KludgeKind::Pid},
      {"\x01INTL 2:241/6 2:240/5", KludgeKind::Intl},
      {"\x01"
       "FLAGS DIR",
       KludgeKind::Flags},
      {"\x01REPLY: 2:241/6 87654321", KludgeKind::Reply},
      {"\x01ORIGID: <a@b>", KludgeKind::OrigId},
      {"\x01ORIGREF: <c@d>", KludgeKind::OrigRef},
      {"\x01REPLYADDR a@b", KludgeKind::ReplyAddr},
      {"\x01TZUTC: 0100", KludgeKind::Tzutc},
      // Only one colon is dropped; the keyword must be whole; no 0x01, no
      // kludge keyword.
      {"\x01PATH:: 240/5", KludgeKind::Other},
      {"\x01MSGIDS 1", KludgeKind::Other},
      {"\x01MSG 1", KludgeKind::Other},
      {"MSGID: 1", KludgeKind::Other},
      {"\x01 PATH 240/5", KludgeKind::Other},
      // A byte from 0x80 up is upper-cased by the code page, never into ASCII.
      {"\x01P\x81TH 240/5", KludgeKind::Other},
      // The longest keyword in another case, one that differs in its ninth
      // letter only, and keywords of lines too short for a word of eight.
      {"\x01replyAddr a@b", KludgeKind::ReplyAddr},
      {"\x01REPLYADDX a@b", KludgeKind::Other},
      {"\x01REPLYADDRS a@b", KludgeKind::Other},
      {"\x01pid: 1", KludgeKind::Pid},
      {"\x01Via", KludgeKind::Via},
      {"\x01PIX: 1", KludgeKind::Other},
      // The keyword is taken from its first 80 bytes.
      {"\x01" + std::string(79, 'A') + "PATH 1", KludgeKind::Other},
  };
  for (const Case& c : cases) {
    const std::string_view head = std::string_view(c.line).substr(0, kKludgeLineLimit);
    EXPECT_EQ(KludgeKindOf(head, head.find(' ')), c.kind) << c.line;
  }
}

}  // namespace
}  // namespace quenlix

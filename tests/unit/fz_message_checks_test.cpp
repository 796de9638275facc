/*
 * Exercises the message checks of the Fido to ZConnect conversion: faults are recorded as text in
 * two lists, and a message is marked faulty depending on the markError mask. The first tests drive
 * RecordError, RecordKeyword and the list formatting directly; the later ones start from a message
 * without faults, change one or more fields and run CheckMessage over staged text lines. Errors
 * and keywords collect in the same MessageFields that carries the faulty flag, so what an earlier
 * stage recorded is still there when the checks run. The last tests cover the return of dropped
 * lines to the body and the block written to the run log.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "config/run.h"
#include "fido_to_zc/message_checks.h"
#include "unit/fz_stage_fixture.h"

namespace quenlix {
namespace {

// Each rule that depends on the mask is tried twice: with its own bit alone, and with the other
// three low bits plus 0x80. For LengthFaults these are 0x01, which marks, and 0x8E, which does
// not. Always marks even with mask 0, and Never does not mark even with 0xFF.
TEST(MessageChecks, MarkRulesFollowMarkErrorBits) {
  struct Case {
    MarkRule rule;
    std::uint8_t mask;
    bool faulty;
  };
  const Case cases[] = {
      {MarkRule::Always, 0, true},           {MarkRule::Never, 0xFF, false},
      {MarkRule::LengthFaults, 0x01, true},  {MarkRule::LengthFaults, 0x8E, false},
      {MarkRule::MissingFields, 0x02, true}, {MarkRule::MissingFields, 0x8D, false},
      {MarkRule::ControlChars, 0x04, true},  {MarkRule::ControlChars, 0x8B, false},
      {MarkRule::KludgeFaults, 0x08, true},  {MarkRule::KludgeFaults, 0x87, false},
  };
  for (const Case& c : cases) {
    // Fresh fields are needed for each record, because a faulty flag once set would stay set and
    // hide a rule that fails to mark.
    MessageFields fields;
    RecordError(fields, "MsgId fehlt, ", c.rule, c.mask);
    EXPECT_EQ(fields.faulty, c.faulty) << int(c.rule) << " " << int(c.mask);
    // The text is recorded whether or not the rule marks the message; the mask decides only the
    // flag.
    EXPECT_EQ(fields.errorText.view(), "MsgId fehlt, ");
    MessageFields other;
    RecordKeyword(other, "Ascii-Codes unter 32", c.rule, c.mask);
    EXPECT_EQ(other.faulty, c.faulty) << int(c.rule) << " " << int(c.mask);
    // Keyword items carry their separator in front, a CR, while error items bring their own behind
    // them. That is why the two lists are turned into output text differently.
    EXPECT_EQ(other.keywordText.view(), "\rAscii-Codes unter 32");
  }
}

TEST(MessageChecks, ListsKeepOrderAndAreCutAt255) {
  MessageFields fields;
  fields.faulty = true;
  RecordError(fields, "MsgId fehlt, ", MarkRule::KludgeFaults, 0);
  EXPECT_TRUE(fields.faulty);  // never cleared by a record
  RecordError(fields, "Falsche Adresse ,", MarkRule::Always, 0);
  EXPECT_EQ(fields.errorText.view(), "MsgId fehlt, Falsche Adresse ,");
  // Closing cuts the last two bytes without looking for one fixed separator. Both endings in use,
  // ", " and " ,", are two bytes long, so either disappears completely.
  CloseErrorText(fields.errorText);
  EXPECT_EQ(fields.errorText.view(), "MsgId fehlt, Falsche Adresse");

  RecordKeyword(fields, "Ascii-Codes unter 32", MarkRule::ControlChars, 0);
  RecordKeyword(fields, "*Crashmail*", MarkRule::Never, 0);
  EXPECT_EQ(fields.keywordText.view(), "\rAscii-Codes unter 32\r*Crashmail*");
  // The leading CR is dropped and each later one becomes ", ", which makes a single line of the
  // list.
  EXPECT_EQ(KeywordLineText(fields.keywordText).view(), "Ascii-Codes unter 32, *Crashmail*");
  EXPECT_EQ(KeywordLineText("").view(), "");

  MessageFields many;
  for (int i = 0; i < 30; ++i) RecordError(many, "Null-Bytes, ", MarkRule::Always, 0);
  EXPECT_EQ(many.errorText.size(), 255u);
  // One item is 12 bytes, so 21 of them fill 252 and three bytes of the next still fit: the cut
  // falls inside an item, after "Nul".
  EXPECT_EQ(many.errorText.view().substr(240), "Null-Bytes, Nul");
  for (int i = 0; i < 30; ++i) RecordKeyword(many, "Zuviele Kludge-Lines", MarkRule::Always, 0);
  EXPECT_EQ(many.keywordText.size(), 255u);

  // Two bytes or fewer stay as they are.
  LineText shortList(", ");
  CloseErrorText(shortList);
  EXPECT_EQ(shortList.view(), ", ");
}

// A clean netmail from Hans at 2:240/5 to Eva at 2:241/6, as the stages
// before the checks leave it.
MessageFields CleanNetmail() {
  MessageFields f;
  f.netmail = true;
  f.senderText = "Hans@2:240/5";
  f.senderAddress = "2:240/5";
  f.receiverText = "Eva@2:241/6";
  f.toName = "Eva";
  f.subjectText = "Hi";
  // The lengths are fields of their own, set apart from the texts, so a case can make a field too
  // long without changing its text. 19 is the longest date accepted; 20 is recorded as a fault.
  f.dateTimeLength = 19;
  f.toUserNameLength = 3;
  f.fromUserNameLength = 4;
  f.subjectLength = 2;
  f.msgId = "2:240/5 1234abcd";
  f.msgIdAddress = "2:240/5";
  f.mailer = "FooMail";
  return f;
}

// The same as an echomail in GERMAN.TALK whose origin line (line 2) names
// 2:240/5; SetRouteAndAddresses has taken the address.
MessageFields CleanEchomail() {
  MessageFields f = CleanNetmail();
  f.netmail = false;
  f.area = "GERMAN.TALK";
  f.receiverText = "/FIDO/GERMAN.TALK";
  return f;
}

const std::vector<std::string> kEchoText = {"Hello", " * Origin: Somewhere (2:240/5)"};

struct CheckResult {
  MessageFields fields;
  std::string errors;
  std::string keywords;
};

// The fields come in by value: the caller's copy stays as it was and can be changed a little and
// checked again, while the checked state is returned in the result.
CheckResult Check(MessageFields fields, std::uint8_t mask = 0, const std::vector<std::string>& text = kEchoText) {
  quenlix::Run run;
  run.settings.markError = mask;
  test::StagedText staged(text);
  // The origin is marked only for echomail that has none marked yet. The originLine condition
  // matters to a caller that marked the line itself and then reset originParenthesis; marking
  // again would undo that. The size test must come before text[1] is read.
  if (!fields.netmail && fields.originLine == 0 && fields.originParenthesis == kNoPosition && text.size() > 1 &&
      text[1].starts_with(" * Origin: ")) {
    staged.markOrigin(fields, 2);
  }
  CheckMessage(run.settings, run.log, fields, *staged.lines);
  return {fields, fields.errorText.str(), fields.keywordText.str()};
}

TEST(MessageChecks, EachCheckRecordsItsText) {
  struct Case {
    const char* what;
    // The change is applied to a fresh netmail, so a case lists only what differs from a message
    // without faults.
    std::function<void(MessageFields&)> change;
    const char* errors;
    const char* keywords;
    // The flag expected with mask 0, where no bit can mark: true therefore means that at least one
    // recorded fault marks regardless of the mask.
    bool faultyWithoutMask;
  };
  const Case cases[] = {
      {"clean", [](MessageFields&) {}, "", "", false},
      {"crash", [](MessageFields& f) { f.crash = true; }, "", "\r*Crashmail*", false},
      {"to 36", [](MessageFields& f) { f.toUserNameLength = 36; }, "Empf\x84nger zu lang", "", false},
      {"to 35", [](MessageFields& f) { f.toUserNameLength = 35; }, "", "", false},
      {"from 36", [](MessageFields& f) { f.fromUserNameLength = 36; }, "Absender zu lang", "", false},
      {"subject 72", [](MessageFields& f) { f.subjectLength = 72; }, "Betreff zu lang", "", false},
      {"subject 71", [](MessageFields& f) { f.subjectLength = 71; }, "", "", false},
      {"date 20", [](MessageFields& f) { f.dateTimeLength = 20; }, "Datum zu lang", "", false},
      {"no msgid",
       [](MessageFields& f) {
         // The ID itself has to go for "MsgId fehlt"; a later case clears only the address part,
         // and that records nothing.
         f.msgId.clear();
         f.msgIdAddress.clear();
       },
       "MsgId fehlt", "", false},
      {"msgid of another system", [](MessageFields& f) { f.msgIdAddress = "2:240/6"; },
       "MsgId und Absender unterschiedlich", "", true},
      {"... through a gateway",
       [](MessageFields& f) {
         f.msgIdAddress = "2:240/6";
         // With an address from beyond the gateway in fromText, a message ID naming another system
         // is accepted; the case above has the same IDs without it and is a fault.
         f.fromText = "jd@example.com";
       },
       "", "", false},
      {"msgid without address part", [](MessageFields& f) { f.msgIdAddress.clear(); }, "", "", false},
      {"zone 0",
       [](MessageFields& f) {
         // Both addresses get zone 0 so that they still agree; otherwise the mismatch between
         // message ID and sender would be recorded too.
         f.senderAddress = "0:240/5";
         f.msgIdAddress = "0:240/5";
       },
       "Falsche Adresse", "", true},
      {"no date", [](MessageFields& f) { f.dateTimeLength = 0; }, "Datum fehlt", "", false},
      {"subject blank", [](MessageFields& f) { f.subjectText = " "; }, "Betreff fehlt", "", false},
      {"subject empty", [](MessageFields& f) { f.subjectText.clear(); }, "Betreff fehlt", "", false},
      {"subject two blanks", [](MessageFields& f) { f.subjectText = "  "; }, "", "", false},
      {"no sender", [](MessageFields& f) { f.senderText = "@2:240/5"; }, "Absender fehlt", "", false},
      {"no receiver", [](MessageFields& f) { f.receiverText = "@2:241/6"; }, "Empf\x84nger fehlt", "", false},
      {"65 kludges", [](MessageFields& f) { f.kludgeCount = 65; }, "", "\rZuviele Kludge-Lines", true},
      {"64 kludges", [](MessageFields& f) { f.kludgeCount = 64; }, "", "", false},
      // Several at once keep the order of the checks.
      {"many",
       [](MessageFields& f) {
         // The fields are set in a different order from the expected texts, which follow the
         // checks. "Falsche Adresse ," brings its own separator with no blank after the comma, so
         // "Datum fehlt" follows it directly, and only the final separator is cut off.
         f.crash = true;
         f.kludgeCount = 99;
         f.subjectText.clear();
         f.toUserNameLength = 40;
         f.dateTimeLength = 0;
         f.senderAddress = "0:240/5";
         f.msgIdAddress = "0:240/5";
       },
       "Empf\x84nger zu lang, Falsche Adresse ,Datum fehlt, Betreff fehlt", "\r*Crashmail*\rZuviele Kludge-Lines",
       true},
  };
  for (const Case& c : cases) {
    MessageFields f = CleanNetmail();
    c.change(f);
    CheckResult r = Check(f);
    EXPECT_EQ(r.errors, c.errors) << c.what;
    EXPECT_EQ(r.keywords, c.keywords) << c.what;
    EXPECT_EQ(r.fields.faulty, c.faultyWithoutMask) << c.what;
  }
}

TEST(MessageChecks, MsgIdEqualToReplyDropsTheReply) {
  MessageFields f = CleanNetmail();
  // Check works on a copy, so the reply ID is emptied only in the result, not in f.
  f.replyId = f.msgId;
  CheckResult r = Check(f);
  EXPECT_EQ(r.errors, "MsgId=Reply");
  EXPECT_TRUE(r.fields.replyId.empty());
  // The same address with another serial part is no duplicate: the whole ID is compared, not just
  // the system it names.
  f.replyId = "2:240/5 0000";
  EXPECT_EQ(Check(f).errors, "");
  EXPECT_EQ(Check(f).fields.replyId.view(), "2:240/5 0000");
}

TEST(MessageChecks, EmptyReceiverNameBecomesUnpublished) {
  MessageFields f = CleanEchomail();
  // In echomail receiverText holds the area, so the missing name shows in toName. The netmail case
  // above leaves toName filled and empties the part of receiverText before the "@" instead.
  f.toName.clear();
  CheckResult r = Check(f);
  EXPECT_EQ(r.errors, "Empf\x84nger fehlt");
  EXPECT_EQ(r.fields.toName.view(), "unpublished");
  EXPECT_FALSE(r.fields.faulty);
  // Mask 0x02 is the bit for missing fields; the same fault without it, just above, is recorded
  // but does not mark.
  EXPECT_TRUE(Check(f, 0x02).fields.faulty);
}

TEST(MessageChecks, EchomailOrigin) {
  // Clean origin.
  CheckResult clean = Check(CleanEchomail());
  EXPECT_EQ(clean.keywords, "");
  EXPECT_EQ(clean.errors, "");

  // No origin line, but a MSGID: the sender comes from the message ID and
  // the message ID no longer disagrees with it.
  MessageFields f = CleanEchomail();
  // The sender starts out different from the message ID's 2:240/5. No mismatch is expected below,
  // so the sender must be replaced before the two are compared.
  f.senderText = "Hans@2:2476/7";
  f.senderAddress = "2:2476/7";
  CheckResult r = Check(f, 0, {"Hello"});
  EXPECT_EQ(r.keywords, "\rOrigin fehlt");
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.fields.senderText.view(), "Hans@2:240/5");
  EXPECT_EQ(r.fields.senderAddress.view(), "2:240/5");
  EXPECT_TRUE(r.fields.faulty);

  // ... and without a MSGID: unpublished, "Adresse unklar" in front of
  // the length errors.
  f.msgId.clear();
  f.msgIdAddress.clear();
  // The overlong name adds a length error, to show that "Adresse unklar" is recorded ahead of it.
  // The emptied sender address does not count as "Falsche Adresse".
  f.fromUserNameLength = 36;
  r = Check(f, 0, {"Hello"});
  EXPECT_EQ(r.fields.senderText.view(), "Hans@unpublished");
  EXPECT_EQ(r.fields.senderAddress.view(), "");
  EXPECT_EQ(r.errors, "Adresse unklar, Absender zu lang, MsgId fehlt");

  // An origin with a telephone number instead of an address.
  f = CleanEchomail();
  r = Check(f, 0, {"Hello", " * Origin: Box (+49-123-456)"});
  EXPECT_EQ(r.keywords, "\rOrigin falsch");
  EXPECT_EQ(r.fields.senderText.view(), "Hans@2:240/5");
  EXPECT_TRUE(r.fields.faulty);
  // A hyphen in front of the last "(" is no fault.
  r = Check(f, 0, {"Hello", " * Origin: Foo-Bar (2:240/5)"});
  EXPECT_EQ(r.keywords, "");

  // SetRouteAndAddresses found no address behind the "(": counted as missing.
  f = CleanEchomail();
  // The origin is marked here on a separate staging of the same text, so the line number left in f
  // also fits the lines that Check stages.
  test::StagedText noAddress({"Hello", " * Origin: Box (none)"});
  noAddress.markOrigin(f, 2);
  f.originParenthesis = kNoPosition;
  r = Check(f, 0, {"Hello", " * Origin: Box (none)"});
  EXPECT_EQ(r.keywords, "\rOrigin fehlt");

  // Netmail has no origin to check.
  EXPECT_EQ(Check(CleanNetmail(), 0, {"Hello"}).keywords, "");
}

// Position n is bit n-1 of the mask, so position 4 is 0x08 and position 8 is 0x80. 0x88 and 0xFF
// hold both bits, and there the message stays unmarked and its dropped lines stay out.
TEST(MessageChecks, FaultyMessageGetsAllLinesBackUnlessPosition8) {
  const std::vector<std::string> text = {"\x01MSGID: x", "Hello", "SEEN-BY: 240/5"};
  struct Case {
    std::uint8_t mask;
    bool faulty;
  };
  // A netmail without MSGID: a kludge fault (position 4).
  for (const Case& c : {Case{0x00, false}, Case{0x08, true}, Case{0xF7, false}, Case{0x88, false}, Case{0xFF, false}}) {
    MessageFields f = CleanNetmail();
    f.msgId.clear();
    f.msgIdAddress.clear();
    quenlix::Run run;
    run.settings.markError = c.mask;
    test::StagedText staged(text);
    staged.lines->keepInBody[1] = false;
    staged.lines->keepInBody[3] = false;
    f.bodyLength = 7;
    CheckMessage(run.settings, run.log, f, *staged.lines);
    EXPECT_EQ(f.errorText.view(), "MsgId fehlt") << int(c.mask);
    EXPECT_EQ(f.faulty, c.faulty) << int(c.mask);
    if (c.faulty) {
      EXPECT_TRUE(staged.lines->keepInBody[1]);
      EXPECT_TRUE(staged.lines->keepInBody[3]);
      // The length has to be summed again when lines return, each with two bytes for CR LF: 11 + 7
      // + 16 = 34.
      EXPECT_EQ(f.bodyLength, (9u + 2u) + (5u + 2u) + (14u + 2u));
    } else {
      EXPECT_FALSE(staged.lines->keepInBody[1]);
      EXPECT_FALSE(staged.lines->keepInBody[3]);
      EXPECT_EQ(f.bodyLength, 7u);
    }
  }
}

TEST(MessageChecks, EveryMarkErrorPositionMarksItsKind) {
  struct Case {
    const char* what;
    std::function<void(MessageFields&)> change;
    std::uint8_t bit;
  };
  const Case cases[] = {
      {"length", [](MessageFields& f) { f.subjectLength = 80; }, 0x01},
      {"missing", [](MessageFields& f) { f.dateTimeLength = 0; }, 0x02},
      {"kludge", [](MessageFields& f) { f.replyId = f.msgId; }, 0x08},
  };
  for (const Case& c : cases) {
    MessageFields f = CleanNetmail();
    c.change(f);
    EXPECT_TRUE(Check(f, c.bit).fields.faulty) << c.what;
    // All low positions but the tested one are on, for example 0x7E for bit 0x01. 0x80 is left out
    // because it can keep a message unmarked by itself, and the result would then say nothing
    // about the tested bit.
    EXPECT_FALSE(Check(f, static_cast<std::uint8_t>(0x7F & ~c.bit)).fields.faulty) << c.what;
  }
  // A control byte (recorded by the splitting stage) marks under position 3
  // and keeps the whole text.
  MessageFields f = CleanNetmail();
  // The flag and the keyword are already set before Check runs, so this shows that the checks keep
  // what an earlier stage recorded.
  RecordKeyword(f, "Ascii-Codes unter 32", MarkRule::ControlChars, 0x04);
  CheckResult r = Check(f, 0x04);
  EXPECT_TRUE(r.fields.faulty);
  EXPECT_EQ(r.keywords, "\rAscii-Codes unter 32");
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the CR LF pairs as written, which the comparisons with the log text depend
  // on.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // Inserting an empty file's buffer sets the stream's fail bit, but str() still returns an empty
  // string, as the kLogNormal pass needs.
  s << in.rdbuf();
  return s.str();
}

TEST(MessageChecks, RunLogBlockAtLogAll) {
  const std::string path = testing::TempDir() + "fz_checks_log.txt";
  // Both levels use the same path, and the second pass expects an empty file, so create has to
  // start the file afresh.
  for (int level : {kLogAll, kLogNormal}) {
    quenlix::Run run;
    run.settings.logLevel = level;
    run.log.file = std::make_unique<platform::OutputFile>();
    ASSERT_EQ(run.log.file->create(path), 0);
    run.log.level = level;
    MessageFields f = CleanNetmail();
    f.crash = true;
    f.msgId.clear();
    f.msgIdAddress.clear();
    test::StagedText staged({"Hello"});
    CheckMessage(run.settings, run.log, f, *staged.lines);
    // A clean message adds nothing.
    MessageFields clean = CleanNetmail();
    CheckMessage(run.settings, run.log, clean, *staged.lines);
    // Closing comes before reading, so that output still held in a buffer is in the file.
    run.log.file->close();
    // "Echo" shows receiverText while the line above it shows toName, and the MsgID line is
    // written even when the ID is empty. Nothing follows the "Fehler" line, which proves that the
    // second message left no trace.
    const std::string expected = level == kLogAll ? "\r\n"
                                                    "Absender  : Hans@2:240/5\r\n"
                                                    "Empf\x84nger : Eva\r\n"
                                                    "Echo      : Eva@2:241/6\r\n"
                                                    "Betreff   : Hi\r\n"
                                                    "MsgID     : \r\n"
                                                    "Mailer    : FooMail\r\n"
                                                    "Stichwort : *Crashmail*\r\n"
                                                    "Fehler    : MsgId fehlt\r\n"
                                                  : "";
    EXPECT_EQ(ReadFile(path), expected) << level;
  }
  // Without errors the Fehler line is left out, the Stichwort line is not.
  quenlix::Run run;
  run.settings.logLevel = kLogAll;
  run.log.file = std::make_unique<platform::OutputFile>();
  ASSERT_EQ(run.log.file->create(path), 0);
  run.log.level = kLogAll;
  MessageFields f = CleanNetmail();
  // 70 kludges are over the limit of 64 and record only a keyword, so the error list stays empty.
  f.kludgeCount = 70;
  test::StagedText staged({"Hello"});
  CheckMessage(run.settings, run.log, f, *staged.lines);
  run.log.file->close();
  std::string log = ReadFile(path);
  EXPECT_TRUE(log.ends_with("Mailer    : FooMail\r\nStichwort : Zuviele Kludge-Lines\r\n")) << log;
  std::remove(path.c_str());
}

}  // namespace
}  // namespace quenlix

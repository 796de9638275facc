/*
 * Checks how a converted message gets its sender, receiver, route and gateway name, first through
 * the single helpers and then through two stages run one after the other. The helper tests pass
 * plain strings and compare the returned text, or the argument where a helper edits it in place.
 * The stage tests fill a MessageFields by hand, give a copy to Stages and read the results from
 * s.f, not from the local f. Settings, via data and the origin mark have to be in place before
 * both() runs, because the stages work from that state.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/run.h"
#include "fido_to_zc/sender_route.h"
#include "fido_to_zc/via_line.h"
#include "unit/fz_stage_fixture.h"

namespace quenlix {
namespace {

// The result is the third argument, a "!" and a path. With an empty first argument the path is the
// net/node of the sender text, found behind the "@" and then behind the zone's ":", so 2:240/5
// gives 240/5.
TEST(SenderRoute, RouteBase) {
  // No PATH or Via: the sender's net/node as SetFirstValues formed it.
  EXPECT_EQ(RouteWithBase("", "Hans Muster@2:240/5", "2:240/5").view(), "2:240/5!240/5");
  // A path that is already there wins over the sender text: nothing of 1/1 shows up.
  EXPECT_EQ(RouteWithBase("240/5 1", "x@2:1/1", "2:240/5").view(), "2:240/5!240/5 1");
  // The blank at the end of a collected path is dropped.
  EXPECT_EQ(RouteWithBase("241/6 240/5 ", "x@2:1/1", "2:240/5").view(), "2:240/5!241/6 240/5");
  // A user name holding ":" does not disturb the base: the "@" comes first.
  EXPECT_EQ(RouteWithBase("", "a:b@2:240/5", "2:1/1").view(), "2:1/1!240/5");
}

TEST(SenderRoute, OriginAddress) {
  struct Case {
    const char* text;
    const char* address;
  };
  // The address runs from the first digit behind the "(" to the "@" or ")", whichever comes first,
  // which drops a leading "+" and the word in front of 2:240/5. Without a digit or without a ")"
  // the result is empty.
  const Case cases[] = {
      {"(2:240/5)", "2:240/5"},
      {"(2:240/5.0)", "2:240/5.0"},
      {"(2:240/5@fidonet)", "2:240/5"},
      {"(+49-123-456)", "49-123-456"},
      {"(2:240/5)  trailing", "2:240/5"},
      {"(Fido 2:240/5)", "2:240/5"},
      {"(no digits)", ""},
      {"(2:240/5", ""},  // no closing parenthesis
      {"(", ""},
      {"", ""},
      {"()", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OriginAddress(c.text).view(), c.address) << c.text;
  // Only the first 255 bytes from the "(" on count: a ")" at byte 255 is
  // seen, one at byte 256 is not.
  const std::string padded = "(2:240/5" + std::string(246, ' ');
  // The "(" and 2:240/5 are 8 bytes and the blanks 246, so the ")" is the 255th byte here and the
  // 256th on the next line. The blanks come back in the result: a blank does not end an address.
  EXPECT_EQ(OriginAddress(padded + ")").view(), "2:240/5" + std::string(246, ' '));
  EXPECT_EQ(OriginAddress(padded + " )").view(), "");
  // Only a whole ".0" at the end is taken off. ".10" also ends in a zero, but must not turn into
  // point 1.
  EXPECT_EQ(WithoutPointZero("2:240/5.0"), "2:240/5");
  EXPECT_EQ(WithoutPointZero("2:240/5.10"), "2:240/5.10");
}

TEST(SenderRoute, IntlSplitAndPoints) {
  struct Case {
    const char* intl;
    const char* toPoint;
    const char* fromPoint;
    const char* receiver;
    const char* sender;
  };
  // The receiver stands in front of the blank, the sender behind it. A point is added only to an
  // address that has none: with ".3" given, 2:240/5 becomes 2:240/5.3, but 2:240/5.7 stays as it
  // is.
  const Case cases[] = {
      {"2:241/6 2:240/5", "", ".3", "2:241/6", "2:240/5.3"},
      {"2:241/6 2:240/5.7", "", ".3", "2:241/6", "2:240/5.7"},
      {"2:241/6.1 2:240/5", ".2", "", "2:241/6.1", "2:240/5"},
      {"2:241/6 2:240/5", ".2", "", "2:241/6.2", "2:240/5"},
      // Without a blank the whole value is the sender and the receiver is empty.
      {"2:240/5", "", "", "", "2:240/5"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    // Both outputs start with old text, so the cases with an empty result also prove that
    // SplitIntl overwrites them.
    Text<32> receiver("old");
    Text<32> sender("old");
    SplitIntl(c.intl, c.toPoint, c.fromPoint, receiver, sender);
    EXPECT_EQ(receiver.view(), c.receiver) << c.intl;
    EXPECT_EQ(sender.view(), c.sender) << c.intl;
  }
}

TEST(SenderRoute, AttachFileNameAndNamePart) {
  // The path is cut behind its last separator, so a subject that ends in one leaves an empty name.
  EXPECT_EQ(AttachFileName("C:\\FILES\\FOO.ZIP").view(), "FOO.ZIP");
  EXPECT_EQ(AttachFileName("FOO.ZIP").view(), "FOO.ZIP");
  EXPECT_EQ(AttachFileName("C:\\FILES\\").view(), "");
  // The bare name in either system's form; a directory name alone is none.
  struct Case {
    const char* subject;
    const char* name;
  } cases[] = {
      {"../../etc/passwd", "passwd"},
      {"..\\..\\AUTOEXEC.BAT", "AUTOEXEC.BAT"},
      {"C:\\IN/sub\\X.ZIP", "X.ZIP"},
      {"dir/", ""},
      {"..", ""},
      {"a/.", ""},
      {"C:\\..", ""},
      {"/", ""},
      {"...", "..."},
  };
  // Both kinds of slash count as separators, also when mixed. What remains is emptied if it is "."
  // or "..", so a step in a path is not taken for a file; three dots are an ordinary name.
  for (const Case& c : cases) EXPECT_EQ(AttachFileName(c.subject).view(), c.name) << c.subject;
  // The "@" stays in the result, so an address can be put straight behind it. A text without "@"
  // gives an empty result, not the whole text.
  EXPECT_EQ(UpToFirstAt("Hans@2:240/5"), "Hans@");
  EXPECT_EQ(UpToFirstAt("a@b@c"), "a@");
  EXPECT_EQ(UpToFirstAt("no address"), "");
}

TEST(SenderRoute, GatewayFullName) {
  // The function edits the text it reads: fromAfter is what it leaves in from, fullName what it
  // returns.
  struct Case {
    const char* from;
    const char* fromAfter;
    const char* fullName;
  };
  // With the address in <...>, from is reduced to the text between the brackets. A name in
  // parentheses or quotes is copied out but stays in from, where CutGatewayAddress later drops it
  // together with the blank.
  const Case cases[] = {
      {"John Doe <jd@example.com>", "jd@example.com", "John Doe"},
      {"\"John Doe\" <jd@example.com>", "jd@example.com", "John Doe"},
      {"jd@example.com (John Doe)", "jd@example.com (John Doe)", "John Doe"},
      {"jd@example.com \"John Doe\"", "jd@example.com \"John Doe\"", "John Doe"},
      // A quote or parenthesis without its partner gives no name: the user name stands in.
      {"jd@example.com \"John", "jd@example.com \"John", "Gate"},
      {"jd@example.com (John", "jd@example.com (John", "Gate"},
      // ">" in front of "<": no address, the whole text is the name.
      {" x > y < ", "", "x > y <"},
      {"jd@example.com", "jd@example.com", "Gate"},
      {"<jd@example.com>", "jd@example.com", "Gate"},
  };
  for (const Case& c : cases) {
    LineText from(c.from);
    Text<80> name = GatewayFullName(from, "Gate@2:240/5");
    EXPECT_EQ(from.view(), c.fromAfter) << c.from;
    EXPECT_EQ(name.view(), c.fullName) << c.from;
  }
  // A sender text whose name is itself in quotes loses them.
  LineText from("jd@example.com");
  EXPECT_EQ(GatewayFullName(from, "\"Gate\"@2:240/5").view(), "Gate");
}

TEST(SenderRoute, GatewayAddressAndSenderText) {
  struct Cut {
    const char* from;
    const char* address;
  };
  // The text is cut at its first blank, then the first "@" becomes " # "; a second "@" stays. A
  // blank at the very start therefore leaves nothing, which GatewaySenderText takes as no address.
  const Cut cuts[] = {
      {"jd@example.com", "jd # example.com"},
      {"jd@example.com (John Doe)", "jd # example.com"},
      {"a@b@c", "a # b@c"},
      {"local", "local"},
      {" jd@example.com", ""},
      {"@example.com", " # example.com"},
  };
  for (const Cut& c : cuts) {
    LineText from(c.from);
    CutGatewayAddress(from);
    EXPECT_EQ(from.view(), c.address) << c.from;
  }

  Text<80> name("John Doe");
  EXPECT_EQ(GatewaySenderText("jd # example.com", "2:240/5", name).view(), "jd # example.com@2:240/5 (John Doe)");
  // The name in the parentheses ends at its first "%".
  name = "John%Doe";
  EXPECT_EQ(GatewaySenderText("jd # example.com", "2:240/5", name).view(), "jd # example.com@2:240/5 (John)");
  // Without a name the user part in front of " # " stands in.
  name.clear();
  EXPECT_EQ(GatewaySenderText("jd%gate # example.com", "2:240/5", name).view(), "jd%gate # example.com@2:240/5 (jd)");
  EXPECT_EQ(name.view(), "jd");
  // Has to be emptied again: the call before left "jd" in it, which the next call would use as the
  // name.
  name.clear();
  // Without " # " there is no user part to take, and the parentheses stay empty. The same happens
  // below, where nothing stands in front of the " # ".
  EXPECT_EQ(GatewaySenderText("local", "2:240/5", name).view(), "local@2:240/5 ()");
  name.clear();
  EXPECT_EQ(GatewaySenderText(" # example.com", "2:240/5", name).view(), " # example.com@2:240/5 ()");
  // An empty address gives nothing: the caller keeps its sender.
  name = "John";
  EXPECT_EQ(GatewaySenderText("", "2:240/5", name).view(), "");
}

TEST(SenderRoute, InternetUserName) {
  FieldText sender("jd@example.com@2:240/5");
  // Of the two "@" the first belongs to the user name and becomes " # "; the second separates the
  // Fido address and stays. Unlike in GatewaySenderText, an empty name adds no parentheses.
  EXPECT_TRUE(MarkInternetSender(sender, ""));
  EXPECT_EQ(sender.view(), "jd # example.com@2:240/5");
  sender = "jd@example.com@2:240/5";
  EXPECT_TRUE(MarkInternetSender(sender, "John"));
  EXPECT_EQ(sender.view(), "jd # example.com@2:240/5 (John)");
  sender = "Hans@2:240/5";
  // A single "@" is just the separator in front of the Fido address, so the text stays unchanged
  // although a name is given.
  EXPECT_FALSE(MarkInternetSender(sender, "John"));
  EXPECT_EQ(sender.view(), "Hans@2:240/5");
}

// ---- the two stages on a message as the scan leaves it ----

// Fields as SetFirstValues sets them: "name@zone:net/node" for both sides.
MessageFields FirstValues(const char* from, const char* fromAddress, const char* to, const char* toAddress) {
  MessageFields f;
  f.netmail = true;
  f.toName = to;
  f.receiverAddress = toAddress;
  f.receiverText = std::string(to) + "@" + toAddress;
  f.senderAddress = fromAddress;
  f.senderText = std::string(from) + "@" + fromAddress;
  // Asked of the name alone, since senderText has an "@" in any case from the joining above.
  f.fromNameHasAt = std::string_view(from).find('@') != std::string_view::npos;
  // The saved pair starts as a copy of the sender. The stage tests check that it follows when an
  // origin or INTL replaces the sender.
  f.savedSenderText = f.senderText;
  f.savedSenderAddress = f.senderAddress;
  f.subjectText = "Hallo";
  f.noTextLines = false;
  return f;
}

struct Stages {
  std::unique_ptr<quenlix::Run> run = std::make_unique<quenlix::Run>();
  PacketAddresses addresses;
  test::StagedText text;
  MessageFields f;

  // The fields arrive by value, so a test may reuse its own MessageFields afterwards, but changes
  // made to it after construction do not reach the stages.
  Stages(MessageFields fields, const std::vector<std::string>& lines, const char* receiver3D = "2:240/5")
      : text(lines), f(std::move(fields)) {
    addresses.receiver3D = receiver3D;
    // Ends in a slash because the area name is put directly behind it.
    run->settings.boardPath = "/FIDO/";
    // Taken from the staged table, so that the count in the fields agrees with the lines the
    // stages are given.
    f.lineCount = text.lines->count;
  }
  // k counts from 1: in a message of three lines the last one is origin(3). Call it before both().
  void origin(std::uint32_t k) { text.markOrigin(f, k); }
  // Both stages share f and the lines; the second continues from the fields as the first left
  // them, so the order must stay.
  void both() {
    SetRouteAndAddresses(addresses, f, *text.lines);
    FinishSenderAndReceiver(run->settings, run->xlat, f, *text.lines);
  }
};

TEST(SenderRouteStages, NetmailWithPointAndRouteBase) {
  MessageFields f = FirstValues("Hans Muster", "2:240/5", "Eva", "2:241/6");
  f.fromPoint = ".1";
  // The literal is split because a hex escape takes in all hex digits that follow it, and the F of
  // FMPT is one.
  Stages s(f, {"\x01"
               "FMPT 1",
               "Text"});
  s.both();
  EXPECT_EQ(s.f.receiverText.view(), "Eva@2:241/6");
  EXPECT_EQ(s.f.senderText.view(), "Hans Muster@2:240/5.1");
  EXPECT_EQ(s.f.senderAddress.view(), "2:240/5.1");
  // The route base is formed before the point is added.
  EXPECT_EQ(s.f.route.view(), "2:240/5!240/5");
  EXPECT_FALSE(s.f.crash);

  f = FirstValues("Hans", "2:240/5", "Eva", "2:241/6");
  f.toPoint = ".4";
  Stages t(f, {"Text"});
  t.both();
  EXPECT_EQ(t.f.receiverText.view(), "Eva@2:241/6.4");
  EXPECT_EQ(t.f.receiverAddress.view(), "2:241/6.4");
}

TEST(SenderRouteStages, EchomailOriginPathAndBoard) {
  struct Case {
    const char* origin;
    const char* senderText;
    const char* senderAddress;
    bool originUsable;
  };
  // With several parentheses the last "(" counts: "(2:1/1) more (2:240/7.3)" gives 2:240/7.3. Text
  // behind the ")" is ignored.
  const Case cases[] = {
      // A point 0 is the node itself: ABS names it as netmail from it does.
      {" * Origin: Box (2:240/5.0)", "Hans@2:240/5", "2:240/5", true},
      {" * Origin: Box (2:240/5.0@fidonet)", "Hans@2:240/5", "2:240/5", true},
      {" * Origin: Box (2:240/5.10)", "Hans@2:240/5.10", "2:240/5.10", true},
      {" * Origin: Box (2:240/5@fidonet)", "Hans@2:240/5", "2:240/5", true},
      {" * Origin: Box (+49-123-456)", "Hans@49-123-456", "49-123-456", true},
      {" * Origin: Box (2:1/1) more (2:240/7.3)", "Hans@2:240/7.3", "2:240/7.3", true},
      {" * Origin: Box (2:240/7) trailing junk", "Hans@2:240/7", "2:240/7", true},
      // No digits, no closing parenthesis, no "(" at all: the packed
      // address stays and the origin counts as missing.
      {" * Origin: Box (Mailbox)", "Hans@2:2476/7", "2:2476/7", false},
      {" * Origin: Box (2:240/5", "Hans@2:2476/7", "2:2476/7", false},
      {" * Origin: Box", "Hans@2:2476/7", "2:2476/7", false},
      {" * Origin: (", "Hans@2:2476/7", "2:2476/7", false},
  };
  for (const Case& c : cases) {
    // The packed address 2:2476/7 occurs in none of the origin lines, so the expected sender shows
    // which of the two was taken.
    MessageFields f = FirstValues("Hans", "2:2476/7", "All", "2:240/5");
    f.netmail = false;
    f.area = "GERMAN.TALK";
    f.route = "240/5 1 ";
    Stages s(f, {"AREA:GERMAN.TALK", "Text", c.origin}, "2:240/5");
    s.origin(3);
    s.both();
    EXPECT_EQ(s.f.senderText.view(), c.senderText) << c.origin;
    EXPECT_EQ(s.f.senderAddress.view(), c.senderAddress) << c.origin;
    EXPECT_EQ(s.f.savedSenderAddress.view(), c.senderAddress) << c.origin;
    EXPECT_EQ(s.f.savedSenderText.view(), c.senderText) << c.origin;
    // The position is kept only if the origin gave an address. Even "(Mailbox)", with both
    // parentheses, ends as kNoPosition.
    EXPECT_EQ(s.f.originParenthesis != kNoPosition, c.originUsable) << c.origin;
    EXPECT_EQ(s.f.receiverText.view(), "/FIDO/GERMAN.TALK") << c.origin;
    EXPECT_EQ(s.f.route.view(), "2:240/5!240/5 1") << c.origin;
  }
}

TEST(SenderRouteStages, IntlOverridesBothAddresses) {
  struct Case {
    const char* intl;
    const char* fromPoint;
    const char* toPoint;
    const char* senderText;
    const char* receiverText;
  };
  // An INTL of one blank still counts as a value: it splits into two empty addresses, which
  // replace the packed ones and leave a bare "@" behind each name.
  const Case cases[] = {
      {"2:241/6 2:240/5", ".3", "", "Hans@2:240/5.3", "Eva@2:241/6"},
      {"2:241/6 2:240/5.7", ".3", "", "Hans@2:240/5.7", "Eva@2:241/6"},
      {"1:105/42 2:240/5", "", ".9", "Hans@2:240/5", "Eva@1:105/42.9"},
      // Without a blank everything is the sender and the receiver loses its
      // address.
      {"2:240/5", "", "", "Hans@2:240/5", "Eva@"},
      {" ", "", "", "Hans@", "Eva@"},
  };
  for (const Case& c : cases) {
    MessageFields f = FirstValues("Hans", "2:2476/7", "Eva", "2:2476/8");
    f.intl = c.intl;
    f.fromPoint = c.fromPoint;
    f.toPoint = c.toPoint;
    Stages s(f, {"Text"});
    s.both();
    EXPECT_EQ(s.f.senderText.view(), c.senderText) << c.intl;
    EXPECT_EQ(s.f.receiverText.view(), c.receiverText) << c.intl;
    EXPECT_EQ(s.f.savedSenderText.view(), c.senderText) << c.intl;
  }
  // INTL in an echomail beats the origin line.
  MessageFields f = FirstValues("Hans", "2:2476/7", "All", "2:240/5");
  f.netmail = false;
  f.area = "A";
  f.intl = "2:240/5 2:240/9";
  // The origin names node 5 and INTL node 9, so the result shows which one was used.
  Stages s(f, {"AREA:A", " * Origin: Box (2:240/5.0)"});
  s.origin(2);
  s.both();
  EXPECT_EQ(s.f.senderText.view(), "Hans@2:240/9");
  EXPECT_EQ(s.f.senderAddress.view(), "2:240/9");
}

TEST(SenderRouteStages, FileAttachAndEmptyAttachDropped) {
  struct Case {
    std::uint16_t attribute;
    const char* flags;
    bool noTextLines;
    bool deleteEmpty;
    bool attach;
    bool discard;
  };
  // Bit 0x0010 of the attribute or FIL among the flags makes an attach; DIR alone does not. A
  // discard needs an attach, no text lines and deleteEmpty together: the second, third and fifth
  // case each lack just one of them.
  const Case cases[] = {
      {0x0010, "", true, true, true, true},      {0x0010, "", false, true, true, false},
      {0x0010, "", true, false, true, false},    {0x0000, "DIR FIL", true, true, true, true},
      {0x0000, "DIR", true, true, false, false},
  };
  for (const Case& c : cases) {
    MessageFields f = FirstValues("Hans", "2:240/5", "Eva", "2:241/6");
    f.attribute = c.attribute;
    f.fidoFlags = c.flags;
    f.noTextLines = c.noTextLines;
    f.subjectText = "C:\\FILES\\FOO.ZIP";
    Stages s(f, {"\x01MSGID: 2:240/5 1"});
    s.run->settings.deleteEmpty = c.deleteEmpty;
    s.both();
    EXPECT_EQ(s.f.fileAttach, c.attach) << c.attribute << c.flags;
    EXPECT_EQ(s.f.discard, c.discard) << c.attribute << c.flags;
    EXPECT_EQ(s.f.fileName.view(), c.attach ? "FOO.ZIP" : "");
    // Only fileName gets the bare name; the subject keeps its path.
    EXPECT_EQ(s.f.subjectText.view(), "C:\\FILES\\FOO.ZIP");
  }
}

TEST(SenderRouteStages, ViaRouteAndCrashByVia) {
  struct Case {
    std::vector<std::string> via;
    const char* sender;
    bool alreadyCrash;
    const char* route;
    bool crash;
  };
  // A system in the same net as the one before it is written as its node alone: 241/6, 240/5 and
  // 240/1 give "241/6 240/5 1". Equal neighbours appear once, hence "240/5 7" from three lines. In
  // the first case two different systems, the second not the sender, set crash; a third Via line
  // prevents it.
  const Case cases[] = {
      {{"\x01Via 2:241/6 @19970415.120000", "\x01Via 2:240/5 @19970415.121000"},
       "2:241/6",
       false,
       "2:240/5!241/6 240/5",
       true},
      {{"\x01Via 2:241/6 @1", "\x01Via 2:240/5 @2", "\x01Via 2:240/1 @3"},
       "2:241/6",
       false,
       "2:240/5!241/6 240/5 1",
       false},
      // The second system is the sender itself.
      {{"\x01Via 2:241/6 @1", "\x01Via 2:240/5 @2"}, "2:240/5", false, "2:240/5!241/6 240/5", false},
      // The same system twice.
      {{"\x01Via 2:240/5 @1", "\x01Via 2:240/5 @2"}, "2:241/6", false, "2:240/5!240/5", false},
      {{"\x01Via 2:240/5 @1", "\x01Via 2:240/7 @2", "\x01Via 2:240/7 @3"}, "2:241/6", false, "2:240/5!240/5 7", false},
      {{"\x01Via 2:241/6 @1", "\x01Via 2:240/5 @2"}, "2:241/6", true, "2:240/5!241/6 240/5", true},
      // Via lines without an address leave the sender's net/node as route.
      {{"\x01Via somewhere", "\x01Via"}, "2:241/6", false, "2:240/5!241/6", false},
  };
  for (const Case& c : cases) {
    MessageFields f = FirstValues("Hans", c.sender, "Eva", "2:240/5");
    f.crash = c.alreadyCrash;
    // Has to run before Stages copies f, or the addresses would be missing from s.f.
    for (const std::string& line : c.via) ParseViaLine(f, line);
    Stages s(f, c.via);
    s.both();
    EXPECT_EQ(s.f.route.view(), c.route) << c.via[0];
    EXPECT_EQ(s.f.crash, c.crash) << c.via[0] << c.via.size();
  }
  // Echomail is never crash by Via.
  MessageFields f = FirstValues("Hans", "2:241/6", "All", "2:240/5");
  f.netmail = false;
  // The first case above is crash with these two systems and this sender, so the false below comes
  // from the message being echomail.
  f.viaCount = 2;
  f.viaAddresses[0] = "241/6";
  f.viaAddresses[1] = "240/5";
  Stages s(f, {"AREA:X"});
  s.both();
  EXPECT_FALSE(s.f.crash);
}

TEST(SenderRouteStages, GatewaySender) {
  struct Case {
    const char* fromUser;
    const char* fromText;
    const char* replyAddress;
    bool transformGate;
    const char* senderText;
    const char* fullName;
  };
  // In "John <jd@..." the ">" is missing, so the text is just cut at its first blank. That leaves
  // "John" as the address, without an "@" to turn into " # ", and the name falls back to Gate. In
  // the last case the user name already is an Internet address: it stays the sender, and the FROM:
  // text gives only the name.
  const Case cases[] = {
      // Without TRANSFORMGATE only the name is taken.
      {"Gate", "John Doe <jd@example.com>", "", false, "Gate@2:240/5", "John Doe"},
      {"Gate", "John Doe <jd@example.com>", "", true, "jd # example.com@2:240/5 (John Doe)", "John Doe"},
      {"Gate", "jd@example.com (John Doe)", "", true, "jd # example.com@2:240/5 (John Doe)", "John Doe"},
      {"Gate", "\"John Doe\" <jd@example.com>", "", true, "jd # example.com@2:240/5 (John Doe)", "John Doe"},
      {"Gate", "jd@example.com", "", true, "jd # example.com@2:240/5 (Gate)", "Gate"},
      // REPLYADDR with an "@" replaces the FROM: line, only with TRANSFORMGATE.
      {"Gate", "old@example.org", "jd@example.com", true, "jd # example.com@2:240/5 (Gate)", "Gate"},
      {"Gate", "", "jd@example.com", true, "jd # example.com@2:240/5 (Gate)", "Gate"},
      {"Gate", "", "jd@example.com", false, "Gate@2:240/5", ""},
      {"Gate", "", "no address", true, "Gate@2:240/5", ""},
      // Unbalanced brackets and quotes.
      {"Gate", "John <jd@example.com", "", true, "John@2:240/5 (Gate)", "Gate"},
      // ">" in front of "<": no address, the whole text is the name.
      {"Gate", "John> <jd", "", true, "Gate@2:240/5", "John> <jd"},
      // A name that begins with a quote loses its first and last character.
      {"Gate", "\"John <jd@example.com>", "", true, "jd # example.com@2:240/5 (Joh)", "Joh"},
      {"Gate", "jd@example.com (John", "", true, "jd # example.com@2:240/5 (Gate)", "Gate"},
      // A FROM: text that begins with a blank gives no address: the Fido
      // sender is kept.
      {"Gate", " jd@example.com", "", true, "Gate@2:240/5", "Gate"},
      // An Internet address as the Fido user name.
      {"jd@example.com", "", "", false, "jd # example.com@2:240/5", ""},
      {"jd@example.com", "", "", true, "jd # example.com@2:240/5", ""},
      {"jd@example.com", "John <x@y.z>", "", true, "jd # example.com@2:240/5 (John)", "John"},
  };
  for (const Case& c : cases) {
    MessageFields f = FirstValues(c.fromUser, "2:240/5", "Eva", "2:241/6");
    f.fromText = c.fromText;
    f.replyAddress = c.replyAddress;
    Stages s(f, {"FROM: x", "Text"});
    s.run->settings.transformGate = c.transformGate;
    s.both();
    EXPECT_EQ(s.f.senderText.view(), c.senderText) << c.fromText << "|" << c.replyAddress;
    EXPECT_EQ(s.f.fullName.view(), c.fullName) << c.fromText << "|" << c.replyAddress;
  }
}

TEST(SenderRouteStages, LongTextsAreCutNotOverrun) {
  // A user name that fills senderText leaves no "@": SetRouteAndAddresses
  // and FinishSenderAndReceiver keep to the capacities.
  MessageFields f = FirstValues(std::string(170, 'n').c_str(), "2:240/5", std::string(170, 'e').c_str(), "2:241/6");
  f.netmail = false;
  f.area = std::string(160, 'A');
  f.fromPoint = ".12345";
  f.intl = std::string(64, '9');
  f.fromText = std::string(255, '<');
  f.route = std::string(255, '1');
  Stages s(f, {"AREA:X", " * Origin: " + std::string(240, '(') + "2:240/5)"});
  s.origin(2);
  s.run->settings.transformGate = true;
  s.run->settings.boardPath = std::string(160, '/');
  s.both();
  // The 255 "<" contain no ">", blank or "@", so all of them count as the address. They fill the
  // 160 bytes of senderText and leave no room for the Fido address or the name.
  EXPECT_EQ(s.f.senderText.view(), std::string(160, '<'));
  // Board path and area have 160 bytes each; the 320 are cut to 160.
  EXPECT_EQ(s.f.receiverText.size(), 160u);
  // "2:240/5!" is 8 bytes, which makes 263 with the 255 digits behind it, cut to 255.
  EXPECT_EQ(s.f.route.size(), 255u);
  // The 64 digits of INTL have no blank, so all of them go to the sender address, which keeps 32.
  // The point finds no room.
  EXPECT_EQ(s.f.senderAddress.size(), 32u);
}

}  // namespace
}  // namespace quenlix

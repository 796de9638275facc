#include <gtest/gtest.h>

#include <string>

#include "fido_to_zc/sender_route.h"
#include "fido_to_zc/via_line.h"

namespace quenlix {
namespace {

TEST(ViaLine, RouteListsSystemsInShortForm) {
  struct Case {
    std::vector<std::string> lines;
    std::string route;
    int count;
  };
  const Case cases[] = {
      {{"\x01Via 2:241/6 @19970415.120000 Mail", "\x01Via 2:240/5 @19970415.121000 Mail"},
       "241/6 240/5 ", 2},
      // Same net: only the node; same system twice: nothing.
      {{"\x01Via 2:240/5 @1", "\x01Via 2:240/7 @2", "\x01Via 2:240/7 @3"}, "240/5 7 ", 3},
      // A point part and the zone stay out; blanks around the line do not matter.
      {{"  \x01Via FooMail 2:240/5.3 @19970101  "}, "240/5 ", 1},
      // No colon, no slash, no node digits, or a net that is no number: ignored.
      {{"\x01Via 240/5 @1", "\x01Via 2:2405", "\x01Via 2:240/ x", "\x01Via Mail: 2:240/5"}, "", 0},
      {{""}, "", 0},
  };
  for (const Case& c : cases) {
    ViaTrail via;
    Text<255> route;
    for (const std::string& line : c.lines) ParseViaLine(line, via, route);
    EXPECT_EQ(route.view(), c.route) << c.lines[0];
    EXPECT_EQ(via.viaCount, c.count) << c.lines[0];
  }
}

TEST(ViaLine, KeepsFirstFourAddressesAndLastSystem) {
  ViaTrail via;
  Text<255> route;
  for (const char* line : {"\x01Via 1:1/1", "\x01Via 1:2/2", "\x01Via 1:3/3", "\x01Via 1:4/4",
                           "\x01Via 1:5/5"}) {
    ParseViaLine(line, via, route);
  }
  EXPECT_EQ(via.viaCount, 5);
  EXPECT_EQ(via.viaAddresses[0].view(), "1/1");
  EXPECT_EQ(via.viaAddresses[3].view(), "4/4");
  EXPECT_EQ(via.lastViaNet, 5);
  EXPECT_EQ(via.lastViaNode, 5);
  EXPECT_EQ(route.view(), "1/1 2/2 3/3 4/4 5/5 ");
}

TEST(ViaLine, RouteIsCutAtItsCapacity) {
  ViaTrail via;
  Text<255> route;
  for (int i = 1; i <= 100; ++i) {
    std::string line = "\x01Via 2:" + std::to_string(10000 + i) + "/1";
    ParseViaLine(line, via, route);
  }
  EXPECT_EQ(route.size(), 255u);
  EXPECT_EQ(via.viaCount, 100);
}

TEST(SenderRoute, RouteBase) {
  // No PATH or Via: the sender's net/node as stage 1 formed it.
  EXPECT_EQ(RouteWithBase("", "Hans Muster@2:240/5", "2:240/5").view(), "2:240/5!240/5");
  EXPECT_EQ(RouteWithBase("240/5 1", "x@2:1/1", "2:240/5").view(), "2:240/5!240/5 1");
  EXPECT_EQ(RouteWithBase("241/6 240/5 ", "x@2:1/1", "2:240/5").view(), "2:240/5!241/6 240/5");
  // A user name holding ":" does not disturb the base: the "@" comes first.
  EXPECT_EQ(RouteWithBase("", "a:b@2:240/5", "2:1/1").view(), "2:1/1!240/5");
}

TEST(SenderRoute, OriginAddress) {
  struct Case {
    const char* text;
    const char* address;
  };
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
    Text<32> receiver("old");
    Text<32> sender("old");
    SplitIntl(c.intl, c.toPoint, c.fromPoint, receiver, sender);
    EXPECT_EQ(receiver.view(), c.receiver) << c.intl;
    EXPECT_EQ(sender.view(), c.sender) << c.intl;
  }
}

TEST(SenderRoute, AttachFileNameAndNamePart) {
  EXPECT_EQ(AttachFileName("C:\\FILES\\FOO.ZIP").view(), "FOO.ZIP");
  EXPECT_EQ(AttachFileName("FOO.ZIP").view(), "FOO.ZIP");
  EXPECT_EQ(AttachFileName("C:\\FILES\\").view(), "");
  EXPECT_EQ(UpToFirstAt("Hans@2:240/5"), "Hans@");
  EXPECT_EQ(UpToFirstAt("a@b@c"), "a@");
  EXPECT_EQ(UpToFirstAt("no address"), "");
}

TEST(SenderRoute, GatewayFullName) {
  struct Case {
    const char* from;
    const char* fromAfter;
    const char* fullName;
  };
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
    Text<255> from(c.from);
    Text<80> name = GatewayFullName(from, "Gate@2:240/5");
    EXPECT_EQ(from.view(), c.fromAfter) << c.from;
    EXPECT_EQ(name.view(), c.fullName) << c.from;
  }
  // A sender text whose name is itself in quotes loses them.
  Text<255> from("jd@example.com");
  EXPECT_EQ(GatewayFullName(from, "\"Gate\"@2:240/5").view(), "Gate");
}

TEST(SenderRoute, GatewaySenderText) {
  Text<80> name("John Doe");
  EXPECT_EQ(GatewaySenderText("jd@example.com", "2:240/5", name).view(),
            "jd # example.com@2:240/5 (John Doe)");
  name = "John%Doe";
  EXPECT_EQ(GatewaySenderText("jd@example.com (x)", "2:240/5", name).view(),
            "jd # example.com@2:240/5 (John)");
  name.clear();
  EXPECT_EQ(GatewaySenderText("jd@example.com", "2:240/5", name).view(),
            "jd # example.com@2:240/5 (jd)");
  EXPECT_EQ(name.view(), "jd");
  name.clear();
  EXPECT_EQ(GatewaySenderText(" jd@example.com", "2:240/5", name).view(), "");
  name.clear();
  EXPECT_EQ(GatewaySenderText("local", "2:240/5", name).view(), "local@2:240/5 ()");
}

TEST(SenderRoute, InternetUserName) {
  Text<160> sender("jd@example.com@2:240/5");
  EXPECT_TRUE(MarkInternetSender(sender, ""));
  EXPECT_EQ(sender.view(), "jd # example.com@2:240/5");
  sender = "jd@example.com@2:240/5";
  EXPECT_TRUE(MarkInternetSender(sender, "John"));
  EXPECT_EQ(sender.view(), "jd # example.com@2:240/5 (John)");
  sender = "Hans@2:240/5";
  EXPECT_FALSE(MarkInternetSender(sender, "John"));
  EXPECT_EQ(sender.view(), "Hans@2:240/5");
}

}  // namespace
}  // namespace quenlix

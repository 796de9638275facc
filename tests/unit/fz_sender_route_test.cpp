#include <gtest/gtest.h>

#include <string>

#include "fido_to_zc/sender_route.h"
#include "fido_to_zc/via_line.h"

namespace quenlix {
namespace {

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

TEST(SenderRoute, GatewayAddressAndSenderText) {
  struct Cut {
    const char* from;
    const char* address;
  };
  const Cut cuts[] = {
      {"jd@example.com", "jd # example.com"},
      {"jd@example.com (John Doe)", "jd # example.com"},
      {"a@b@c", "a # b@c"},
      {"local", "local"},
      {" jd@example.com", ""},
      {"@example.com", " # example.com"},
  };
  for (const Cut& c : cuts) {
    Text<255> from(c.from);
    CutGatewayAddress(from);
    EXPECT_EQ(from.view(), c.address) << c.from;
  }

  Text<80> name("John Doe");
  EXPECT_EQ(GatewaySenderText("jd # example.com", "2:240/5", name).view(),
            "jd # example.com@2:240/5 (John Doe)");
  name = "John%Doe";
  EXPECT_EQ(GatewaySenderText("jd # example.com", "2:240/5", name).view(),
            "jd # example.com@2:240/5 (John)");
  // Without a name the user part in front of " # " stands in.
  name.clear();
  EXPECT_EQ(GatewaySenderText("jd%gate # example.com", "2:240/5", name).view(),
            "jd%gate # example.com@2:240/5 (jd)");
  EXPECT_EQ(name.view(), "jd");
  name.clear();
  EXPECT_EQ(GatewaySenderText("local", "2:240/5", name).view(), "local@2:240/5 ()");
  name.clear();
  EXPECT_EQ(GatewaySenderText(" # example.com", "2:240/5", name).view(),
            " # example.com@2:240/5 ()");
  // An empty address gives nothing: the caller keeps its sender.
  name = "John";
  EXPECT_EQ(GatewaySenderText("", "2:240/5", name).view(), "");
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

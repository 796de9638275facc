// Packets made by Debian's peers, crashwrite (crashmail) and ifmail/ifnews
// (ifgate), for the point 2:2480/5.1: -fz must turn each into a ZConnect
// message without loss: names, subject, addresses, board and text as the
// peer wrote them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interop/crashmail_peer.h"
#include "interop/ifgate_peer.h"
#include "interop/peer_message.h"
#include "support/e2e_harness.h"
#include "support/zconnect_buffer.h"

namespace quenlix::test {
namespace {

// 35 characters and the closing zero fill a 36-byte name field exactly, so a loss of even one
// character at the limit shows.
const std::string kName35 = "Karl-Theodor Maria Nikolaus Johanns";
// 71 characters, which with the closing zero fill the 72 bytes of a subject field.
const std::string kSubject71 = "Einladung zur Mitgliederversammlung des Vereins am 24. Dezember in Bonn";

// Shared path of these tests: a peer writes a packet, Convert sends it through -fz, and the test
// compares the header lines and text of the resulting message. GoogleTest builds a new fixture
// object for each test, so no packet, log or configuration carries over.
class PeerPacketsThroughFz : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is switched on because Convert prints it when an expectation fails. The /FIDO/ given
    // for PATH is the prefix that the echomail tests expect before the area name in EMP.
    env.writeMainConfig({"LOG=ALL", "PATH=2:2480/ /FIDO/", "KLUDGE=NEIN", "VIA=NEIN", "LATIN=JA"});
    env.writeHostConfig({"TIMEZONE=W+1"});
  }

  // -fz of one packet, status 0; its one ZConnect message.
  ZConnectMessage Convert(const std::string& packet) {
    // An empty packet means that the peer already failed, which is reported here before -fz adds
    // its own errors. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_FALSE(packet.empty());
    env.writeFile("work/IN.PKT", packet);
    RunResult result = env.run({"-fz", "IN.PKT", "OUT.ZER"}, FrozenClockAt("1997-12-24 18:30:00"));
    EXPECT_EQ(result.status, 0) << result.out << env.readFile("prog/QUENLIX.LOG");
    std::vector<ZConnectMessage> messages = ReadZConnectBuffer(env.readFile("work/OUT.ZER"));
    EXPECT_EQ(messages.size(), 1u) << env.readFile("prog/QUENLIX.LOG");
    // An empty result gives a default message, so that nothing is indexed out of range; the size
    // check above has then already failed the test.
    return messages.empty() ? ZConnectMessage{} : messages[0];
  }

  // The lines must stand in the body as one unbroken run, blank lines included, but other lines
  // may come before and after it. A line inserted, lost or rewrapped inside the run makes the
  // search fail.
  static void ExpectTextLines(const ZConnectMessage& m, const std::vector<std::string>& lines) {
    std::vector<std::string> body = SplitLines(m.body);
    EXPECT_NE(std::search(body.begin(), body.end(), lines.begin(), lines.end()), body.end()) << m.body;
  }

  // Holds the configuration and working files of one test; the peers get their directory below it
  // too, through env.path("peer").
  E2eEnv env;
};

// The message text lies in peer itself while crashwrite writes into a subdirectory of it, so the
// text file is not counted as a packet. The blank line before the greeting checks that empty lines
// survive.
TEST_F(PeerPacketsThroughFz, CrashwriteNetmailFromAnotherZone) {
  env.writeFile("peer/text", "Hallo Hans,\nzweite Zeile.\n\nGruss, Bob\n");
  ZConnectMessage m = Convert(CrashwritePacket(
      env.path("peer"), {"FROMNAME", kName35, "FROMADDR", "1:234/56", "TONAME", "Hans Muster", "TOADDR", "2:2480/5.1",
                         "SUBJECT", kSubject71, "TEXT", env.path("peer/text"), "PKTTOADDR", "2:2480/5.1"}));
  // The receiver's point from TOPT, both zones from INTL.
  EXPECT_EQ(HeaderValue(m, "EMP"), "Hans Muster@2:2480/5.1");
  // The whole 35-character name must arrive, and the sender's zone 1 must not be replaced by the
  // zone 2 of the receiver.
  EXPECT_EQ(HeaderValue(m, "ABS"), kName35 + "@1:234/56");
  EXPECT_EQ(HeaderValue(m, "BET"), kSubject71);
  ExpectTextLines(m, {"Hallo Hans,", "zweite Zeile.", "", "Gruss, Bob"});
}

// AREA takes the place of TOADDR here, and no TONAME is passed.
TEST_F(PeerPacketsThroughFz, CrashwriteEchomail) {
  env.writeFile("peer/text", "Hallo Forum,\nzweite Zeile.\n");
  ZConnectMessage m = Convert(CrashwritePacket(
      env.path("peer"), {"FROMNAME", "Bob Smith", "FROMADDR", "2:2480/5", "SUBJECT", "Ins Forum", "AREA", "GERMAN.TALK",
                         "ORIGIN", "Bobs Box", "TEXT", env.path("peer/text"), "PKTTOADDR", "2:2480/5.1"}));
  EXPECT_EQ(HeaderValue(m, "EMP"), "/FIDO/GERMAN.TALK");
  // The origin line writes "(2:2480/5.0)"; the sender is the node, as in
  // its netmail, without the ".0".
  EXPECT_EQ(HeaderValue(m, "ABS"), "Bob Smith@2:2480/5");
  // The packet was requested without a receiver's name, yet the message must name All.
  EXPECT_EQ(HeaderValue(m, "X-XP-FTO"), "All");
  EXPECT_EQ(HeaderValue(m, "BET"), "Ins Forum");
  ExpectTextLines(m, {"Hallo Forum,", "zweite Zeile."});
}

// Checks the address forms along with the character set: f56.n234.z1 must come out as 1:234/56,
// and p1.f5.n2480.z2 as 2:2480/5.1.
TEST_F(PeerPacketsThroughFz, IfmailNetmailInLatin1) {
  IfgatePeer gate(env.path("peer"), {"GERMAN.TALK"});
  // ifmail writes the text in Latin-1 and says so in CHRS: -fz brings the
  // umlauts to code page 437 (u-umlaut 0x81, sharp s 0xE1).
  ZConnectMessage m =
      Convert(gate.ifmailPacket("From: Bob Smith <Bob.Smith@f56.n234.z1.fidonet.org>\n"
                                "To: Hans Muster <Hans.Muster@p1.f5.n2480.z2.fidonet.org>\n"
                                "Subject: " +
                                    kSubject71 +
                                    "\n"
                                    "Date: Wed, 24 Dec 1997 18:30:00 +0100\n"
                                    "Message-ID: <gruss1@example.org>\n"
                                    "Mime-Version: 1.0\n"
                                    "Content-Type: text/plain; charset=iso-8859-1\n"
                                    "Content-Transfer-Encoding: 8bit\n"
                                    "\n"
                                    "Hallo Hans,\nviele Gr\xFC\xDF"
                                    "e aus Zone 1.\n",
                                {"Hans.Muster@p1.f5.n2480.z2.fidonet.org"}));
  EXPECT_EQ(HeaderValue(m, "EMP"), "Hans Muster@2:2480/5.1");
  EXPECT_EQ(HeaderValue(m, "ABS"), "Bob Smith@1:234/56");
  EXPECT_EQ(HeaderValue(m, "BET"), kSubject71);
  // The literal is split before the e because a hex escape takes in every hex digit that follows,
  // so \xE1e would be read as one number.
  ExpectTextLines(m, {"Hallo Hans,",
                      "viele Gr\x81\xE1"
                      "e aus Zone 1."});
}

// The article names the newsgroup fido.german.talk. The Areas file that IfgatePeer writes from the
// list given here pairs it with GERMAN.TALK, so the echo must be in that list.
TEST_F(PeerPacketsThroughFz, IfnewsArticleIntoItsBoard) {
  IfgatePeer gate(env.path("peer"), {"GERMAN.TALK"});
  ZConnectMessage m =
      Convert(gate.ifnewsPacket("Path: news!not-for-mail\n"
                                "From: Bob Smith <Bob.Smith@f56.n234.z1.fidonet.org>\n"
                                "Newsgroups: fido.german.talk\n"
                                "Subject: Im Forum\n"
                                "Date: Wed, 24 Dec 1997 18:30:00 +0100\n"
                                "Message-ID: <artikel1@example.org>\n"
                                "\n"
                                "Hallo Forum,\nzweite Zeile.\n"));
  EXPECT_EQ(HeaderValue(m, "EMP"), "/FIDO/GERMAN.TALK");
  // The origin line names "1:234/56@fidonet": the domain goes.
  EXPECT_EQ(HeaderValue(m, "ABS"), "Bob Smith@1:234/56");
  // The article carries no line naming an addressee, and All is expected in its place.
  EXPECT_EQ(HeaderValue(m, "X-XP-FTO"), "All");
  EXPECT_EQ(HeaderValue(m, "BET"), "Im Forum");
  ExpectTextLines(m, {"Hallo Forum,", "zweite Zeile."});
}

}  // namespace
}  // namespace quenlix::test

// The packets of -zf in the hands of today's tossers: each buffer goes
// through the program, and crashmail and iftoss (Debian's crashmail and
// ifgate, run with configurations of their own) must take the packet and
// find every message with its to-name, from-name, subject, addresses and
// area as the user wrote them, cut to the field sizes of a packed message
// where they are longer (35 bytes a name, 71 the subject); a gateway reads
// a cut subject whole from the top of the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "interop/crashmail_peer.h"
#include "interop/ifgate_peer.h"
#include "support/e2e_harness.h"
#include "support/packet_builder.h"
#include "support/zconnect_buffer.h"
#include "support/zconnect_mail.h"

namespace quenlix::test {
namespace {

const std::vector<std::string> kAreas = {"GERMAN.TALK", "GERMAN.PROG", "R24.TEST"};
const char kPoint[] = "2:2480/5.1";
const char kBoss[] = "2:2480/5.0";

// What a peer must have found of one message.
struct Found {
  std::string area, toName, fromName, subject, toAddress, fromAddress;
};

std::string Summary(const std::string& area, const std::string& to, const std::string& from, const std::string& subject,
                    const std::string& toAddress, const std::string& fromAddress) {
  return "[" + area + "] to '" + to + "' " + toAddress + " from '" + from + "' " + fromAddress + " subject '" +
         subject + "'";
}

// Both lists as sorted summaries, so that a failure shows the difference and
// the order in which a peer stores its areas does not count.
std::vector<std::string> Summaries(const std::vector<PeerMessage>& messages) {
  std::vector<std::string> s;
  for (const PeerMessage& m : messages) {
    s.push_back(Summary(m.area, m.toName, m.fromName, m.subject, m.toAddress, m.fromAddress));
  }
  std::sort(s.begin(), s.end());
  return s;
}
std::vector<std::string> Summaries(const std::vector<Found>& expected) {
  std::vector<std::string> s;
  for (const Found& f : expected)
    s.push_back(Summary(f.area, f.toName, f.fromName, f.subject, f.toAddress, f.fromAddress));
  std::sort(s.begin(), s.end());
  return s;
}

// One ZConnect mail as the host writes it, dated 24 Dec 1997 18:30 local.
std::string Mail(const std::vector<std::string>& receivers, const std::string& sender, const std::string& subject,
                 const std::string& mid, const std::string& body, const std::vector<std::string>& extra = {}) {
  std::string header;
  for (const std::string& r : receivers) header += "EMP: " + r + "\r\n";
  header += "ABS: " + sender + "\r\nBET: " + subject + "\r\nEDA: 19971224173000W+1\r\nMID: " + mid + "\r\n";
  for (const std::string& line : extra) header += line + "\r\n";
  return ZConnectMail(header, body);
}

// Whether want stands in lines as one unbroken run.
bool HoldsRun(const std::vector<std::string>& lines, const std::vector<std::string>& want) {
  return std::search(lines.begin(), lines.end(), want.begin(), want.end()) != lines.end();
}

struct Judged {
  CrashmailToss crashmail;
  IftossRun iftoss;
};

class ZfPacketsForPeers : public ::testing::Test {
 protected:
  void SetUp() override { Configure("LATIN=NEIN"); }
  // The example's settings for -zf, and one more line.
  void Configure(std::string_view extra) {
    env.writeMainConfig({"LOG=ALL", "PATH=2:2480/ /FIDO/", "KLUDGE=JA", "OUTPATH=JA", "OUTSEENBY=JA", "OWNVIA=JA",
                         "TZUTC=JA", "NEWMSGID=NEIN", extra});
    env.writeHostConfig({"TIMEZONE=W+1"});
  }

  // -zf IN.ZER OUT.PKT from the point to its boss (and the options), with
  // status 0; the packet.
  std::string Packet(const std::string& buffer, const std::vector<std::string>& options = {}) {
    env.writeFile("work/IN.ZER", buffer);
    std::vector<std::string> args = {"-zf", "IN.ZER", "OUT.PKT", kPoint, "2:2480/5"};
    args.insert(args.end(), options.begin(), options.end());
    RunResult result = env.run(args, FrozenClockAt("1997-12-24 18:30:00"));
    EXPECT_EQ(result.status, 0) << result.out << env.readFile("prog/QUENLIX.LOG");
    return env.readFile("work/OUT.PKT");
  }

  // Both peers take the packet; each must accept it and find exactly the
  // expected messages: crashmail the stored fields, iftoss what it gated
  // (gated, when it differs).
  Judged Judge(const std::string& packet, const std::vector<Found>& expected) {
    return Judge(packet, expected, expected);
  }
  Judged Judge(const std::string& packet, const std::vector<Found>& expected, const std::vector<Found>& gated) {
    Judged j;
    CrashmailPeer crashmail(env.path("crashmail"), {"2:2480/5.0", "1:234/56.0", "1:234/56.7"}, kAreas);
    j.crashmail = crashmail.toss(packet);
    EXPECT_TRUE(j.crashmail.accepted) << j.crashmail.log;
    EXPECT_EQ(Summaries(j.crashmail.messages), Summaries(expected)) << j.crashmail.log;
    // crashmail writes why it kept a message as bad into its text.
    std::string bad;
    for (const PeerMessage& m : j.crashmail.bad) {
      bad += "to " + m.toName + ": " + ::testing::PrintToString(LinesStartingWith(m, "ERROR:")) + "\n";
    }
    EXPECT_EQ(bad, "") << j.crashmail.log;
    IfgatePeer iftoss(env.path("ifgate"), kAreas);
    j.iftoss = iftoss.toss(packet);
    EXPECT_TRUE(j.iftoss.accepted) << j.iftoss.log;
    EXPECT_EQ(Summaries(j.iftoss.messages), Summaries(gated)) << j.iftoss.log;
    return j;
  }

  E2eEnv env;
};

TEST_F(ZfPacketsForPeers, NamesAndSubjectsAtAndBeyondTheFieldSizes) {
  const std::string name35 = "Karl-Theodor Maria Nikolaus Johanns";
  const std::string name36 = "Karl-Theodor Maria Nikolaus Johannes";
  const std::string name49 = "Maximilian Alexander von Hohenzollern-Sigmaringen";
  const std::string subject71 = "Einladung zur Mitgliederversammlung des Vereins am 24. Dezember in Bonn";
  const std::string subject99 =
      "Einladung zur Mitgliederversammlung des Vereins am 24. Dezember 1997 in Bonn, Saal 3, Beginn 18 Uhr";
  const std::string cut71 = "Einladung zur Mitgliederversammlung des Vereins am 24. Dezember 1997 in";
  struct Case {
    std::string receiver, sender, subject, extra;  // extra: one more header line, or empty
    Found stored;
  } cases[] = {
      // At the sizes nothing changes.
      {name35 + "@2:2480/5",
       "Hans Muster@2:2480/5.1",
       subject71,
       "",
       {"", name35, "Hans Muster", subject71, kBoss, kPoint}},
      {"Sysop@2:2480/5", name35 + "@2:2480/5.1", "Kurz", "", {"", "Sysop", name35, "Kurz", kBoss, kPoint}},
      // One beyond and far beyond, netmail.
      {name36 + "@2:2480/5",
       name49 + "@2:2480/5.1",
       subject99,
       "",
       {"", "Karl-Theodor Maria Nikolaus Johanne", "Maximilian Alexander von Hohenzolle", cut71, kBoss, kPoint}},
      // Echomail: the to-name comes from X-XP-FTO.
      {"/FIDO/GERMAN.TALK",
       name49 + "@2:2480/5.1",
       subject99,
       "X-XP-FTO: " + name36,
       {"GERMAN.TALK", "Karl-Theodor Maria Nikolaus Johanne", "Maximilian Alexander von Hohenzolle", cut71, "",
        kPoint}},
  };
  std::string buffer;
  std::vector<Found> stored, gated;
  unsigned serial = 0x100;
  for (const Case& c : cases) {
    std::vector<std::string> extra;
    if (!c.extra.empty()) extra.push_back(c.extra);
    buffer += Mail({c.receiver}, c.sender, c.subject, "2:2480/5.1 " + std::to_string(++serial), "Hallo\r\n", extra);
    stored.push_back(c.stored);
    // A cut subject stands whole as a "Subject:" line at the top of the
    // text, which a gateway takes for the mail's subject.
    gated.push_back(c.stored);
    gated.back().subject = c.subject;
  }
  Judged j = Judge(Packet(buffer), stored, gated);
  // The reader of crashmail's message base sees it as the first line.
  for (const PeerMessage& m : j.crashmail.messages) {
    SCOPED_TRACE("[" + m.area + "] " + m.toName);
    std::vector<std::string> subjectLines = LinesStartingWith(m, "Subject: ");
    if (m.subject == cut71) EXPECT_EQ(subjectLines, std::vector<std::string>{"Subject: " + subject99});
    else EXPECT_TRUE(subjectLines.empty());
  }
}

// Cyrillic in code page 866, the set of FidoNet's Russian areas: one byte a
// letter (U+0410..U+043F are 0x80..0xAF, U+0440..U+044F 0xE0..0xEF).
std::string Cp866(const std::u32string& text) {
  std::string bytes;
  for (char32_t c : text) {
    if (c >= 0x410 && c <= 0x43F) bytes += static_cast<char>(0x80 + (c - 0x410));
    else if (c >= 0x440 && c <= 0x44F) bytes += static_cast<char>(0xE0 + (c - 0x440));
    else bytes += static_cast<char>(c);
  }
  return bytes;
}

TEST_F(ZfPacketsForPeers, TransliteratedNameAndSubjectOfAReplyAreCut) {
  // A netmail in Cyrillic reaches the point: its 34-letter name and
  // 70-letter subject fit the packet's fields, their Latin forms do not.
  Configure("LATIN=JA");
  PacketHeaderValues header;
  header.orig = {2, 2480, 5, 0};
  header.dest = {2, 2480, 5, 1};
  PackedMessageValues mail;
  mail.fromUserName = Cp866(U"Константин Харитонович Щукин-Жуков");
  mail.toUserName = "Hans Muster";
  mail.subject = Cp866(U"Щедрый вечер: поздравление с Рождеством и Новым годом жителей Харькова");
  mail.attribute = 0x0001;
  mail.text = Kludge("TOPT 1") + Kludge("MSGID: 2:2480/5 1a2b3c4d") + Kludge("CHRS: CP866 2") + "Privet!\r";
  env.writeFile("work/IN.PKT", BuildPacket(header, {mail}));
  RunResult fz = env.run({"-fz", "IN.PKT", "FZ.ZER", "-t"}, FrozenClockAt("1997-12-24 18:30:00"));
  ASSERT_EQ(fz.status, 0) << fz.out;
  std::vector<ZConnectMessage> incoming = ReadZConnectBuffer(env.readFile("work/FZ.ZER"));
  ASSERT_EQ(incoming.size(), 1u);
  // The passport forms: Kh, Shch, Zh, and the soft sign leaves nothing.
  const std::string latinName = "Konstantin Kharitonovich Shchukin-Zhukov";
  const std::string latinSubject = "Shchedryi vecher: pozdravlenie s Rozhdestvom i Novym godom zhitelei Kharkova";
  ASSERT_EQ(HeaderValue(incoming[0], "ABS"), latinName + "@2:2480/5");
  ASSERT_EQ(HeaderValue(incoming[0], "BET"), latinSubject);

  // The user answers it as it came.
  std::string reply = Mail({HeaderValue(incoming[0], "ABS")}, "Hans Muster@2:2480/5.1", HeaderValue(incoming[0], "BET"),
                           "2:2480/5.1 77aa0001", "Spasibo!\r\n");
  Judge(Packet(reply),
        {{"", "Konstantin Kharitonovich Shchukin-Z", "Hans Muster",
          "Shchedryi vecher: pozdravlenie s Rozhdestvom i Novym godom zhitelei Kha", kBoss, kPoint}},
        {{"", "Konstantin Kharitonovich Shchukin-Z", "Hans Muster", latinSubject, kBoss, kPoint}});
}

TEST_F(ZfPacketsForPeers, NetmailToAnotherZoneReachesThatZone) {
  // Same zone (node and point of the boss) and zone 1 (a node and its
  // point): the peers must see each receiver in its own zone.
  std::string buffer = Mail({"Sysop@2:2480/5", "Bob Smith@1:234/56", "Jane Doe@1:234/56.7"}, "Hans Muster@2:2480/5.1",
                            "Ueber den Teich", "2:2480/5.1 5a5a0001", "Hello from zone 2\r\n");
  Judged j = Judge(Packet(buffer), {{"", "Sysop", "Hans Muster", "Ueber den Teich", kBoss, kPoint},
                                    {"", "Bob Smith", "Hans Muster", "Ueber den Teich", "1:234/56.0", kPoint},
                                    {"", "Jane Doe", "Hans Muster", "Ueber den Teich", "1:234/56.7", kPoint}});
  // crashmail found them by their INTL lines: each names the receiver's
  // and the sender's zone:net/node.
  for (const PeerMessage& m : j.crashmail.messages) {
    if (m.toName == "Sysop") continue;
    EXPECT_EQ(LinesStartingWith(m, "\x01INTL"), std::vector<std::string>{"\x01INTL 1:234/56 2:2480/5"}) << m.toName;
  }
}

TEST_F(ZfPacketsForPeers, ForwardedMailKeepsItsOldKludgesAsText) {
  // A mail that came in with KLUDGE=JA and goes out again, to a node and to
  // an area: its old control lines are in the body.
  const std::string body =
      "\x01MSGID: 2:240/1 abcdef01\r\n\x01REPLY: 2:240/2 01020304\r\n\x01PATH: 240/1\r\n"
      "Der weitergeleitete Text.\r\nSEEN-BY: 240/1 2\r\n";
  std::string buffer = Mail({"Sysop@2:2480/5", "/FIDO/GERMAN.TALK"}, "Hans Muster@2:2480/5.1", "WG: Alte Mail",
                            "2:2480/5.1 6b6b0001", body);
  Judged j = Judge(Packet(buffer), {{"", "Sysop", "Hans Muster", "WG: Alte Mail", kBoss, kPoint},
                                    {"GERMAN.TALK", "Alle", "Hans Muster", "WG: Alte Mail", "", kPoint}});
  // The old lines are text the reader sees, "@" in place of ^A.
  const std::vector<std::string> asText = {"@MSGID: 2:240/1 abcdef01", "@REPLY: 2:240/2 01020304", "@PATH: 240/1",
                                           "Der weitergeleitete Text.", "SEEN+BY: 240/1 2"};
  for (const auto* peer : {&j.crashmail.messages, &j.iftoss.messages}) {
    for (const PeerMessage& m : *peer) {
      SCOPED_TRACE("[" + m.area + "] " + m.toName);
      EXPECT_TRUE(HoldsRun(m.lines, asText));
    }
  }
  // crashmail keeps the control lines in its text: one MSGID, ours; one
  // PATH (its own address added), without the old 240/1.
  for (const PeerMessage& m : j.crashmail.messages) {
    SCOPED_TRACE("[" + m.area + "] " + m.toName);
    std::vector<std::string> msgids = LinesStartingWith(m, "\x01MSGID:");
    ASSERT_EQ(msgids.size(), 1u);
    EXPECT_EQ(msgids[0].rfind("\x01MSGID: 2:2480/5.1 ", 0), 0u) << msgids[0];
    EXPECT_TRUE(LinesStartingWith(m, "\x01REPLY:").empty());
    for (const std::string& path : LinesStartingWith(m, "\x01PATH:")) EXPECT_EQ(path.find("240/1"), std::string::npos);
  }
}

TEST_F(ZfPacketsForPeers, ManyReceiversEachGetTheirCopy) {
  // Twelve receivers: netmail to nodes and points in two zones, and three
  // areas whose copies keep one MSGID (NEWMSGID off), which no peer may take
  // for dupes of each other.
  std::vector<std::string> receivers = {"/FIDO/GERMAN.TALK", "/FIDO/GERMAN.PROG", "/FIDO/R24.TEST"};
  std::vector<Found> expected = {{"GERMAN.TALK", "Alle", "Hans Muster", "Rundschreiben", "", kPoint},
                                 {"GERMAN.PROG", "Alle", "Hans Muster", "Rundschreiben", "", kPoint},
                                 {"R24.TEST", "Alle", "Hans Muster", "Rundschreiben", "", kPoint}};
  const char* names[] = {"Anna Alt",    "Bernd Bauer", "Clara Christ", "Dieter Dorn", "Emil Engel",
                         "Frieda Fink", "Gustav Gans", "Hilde Horn",   "Ida Igel"};
  const char* addresses[] = {"2:2480/5", "1:234/56", "1:234/56.7"};
  const char* seen[] = {kBoss, "1:234/56.0", "1:234/56.7"};
  for (int i = 0; i < 9; ++i) {
    receivers.push_back(std::string(names[i]) + "@" + addresses[i % 3]);
    expected.push_back({"", names[i], "Hans Muster", "Rundschreiben", seen[i % 3], kPoint});
  }
  Judge(Packet(Mail(receivers, "Hans Muster@2:2480/5.1", "Rundschreiben", "2:2480/5.1 7c7c0001", "An alle.\r\n")),
        expected);
}

TEST_F(ZfPacketsForPeers, TextOverSixtyFourKilobytesArrivesWhole) {
  // 2,000 numbered lines of 60 bytes, 124,000 bytes with their CR LF: more
  // than the message buffer, to a node and to an area.
  std::vector<std::string> lines;
  std::string body;
  for (int i = 1; i <= 2000; ++i) {
    std::string n = std::to_string(i);
    std::string line =
        "Zeile " + std::string(5 - n.size(), '0') + n + " " + std::string(48, static_cast<char>('a' + i % 26));
    lines.push_back(line);
    body += line + "\r\n";
  }
  ASSERT_GT(body.size(), 65536u);
  Judged j = Judge(Packet(Mail({"Sysop@2:2480/5", "/FIDO/GERMAN.PROG"}, "Hans Muster@2:2480/5.1", "Lang",
                               "2:2480/5.1 8d8d0001", body)),
                   {{"", "Sysop", "Hans Muster", "Lang", kBoss, kPoint},
                    {"GERMAN.PROG", "Alle", "Hans Muster", "Lang", "", kPoint}});
  for (const auto* peer : {&j.crashmail.messages, &j.iftoss.messages}) {
    for (const PeerMessage& m : *peer) EXPECT_TRUE(HoldsRun(m.lines, lines)) << "[" << m.area << "] " << m.toName;
  }
}

TEST_F(ZfPacketsForPeers, FileRequestGoesBesideThePacketNotIntoIt) {
  std::string buffer =
      Mail({"FILE REQUEST@2:2480/5"}, "Hans Muster@2:2480/5.1", "NODELIST", "2:2480/5.1 9e9e0001", "") +
      Mail({"Sysop@2:2480/5"}, "Hans Muster@2:2480/5.1", "Dazu", "2:2480/5.1 9e9e0002", "Hallo\r\n");
  Judge(Packet(buffer, {"-r"}), {{"", "Sysop", "Hans Muster", "Dazu", kBoss, kPoint}});
  EXPECT_EQ(env.readFile("work/09b00005.REQ"), "NODELIST\r\n");
}

}  // namespace
}  // namespace quenlix::test

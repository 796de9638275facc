// A round trip through both directions: an echomail and a netmail packet go
// through -fz into a ZConnect buffer and come back through -zf as packed
// messages. Their text lines come back unchanged, apart from what the rules
// of the two directions change, each named below.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"
#include "support/text_lines.h"

namespace quenlix::test {
namespace {

// The header of a type 2+ packet from 2:240/5 to its point 2:240/5.3.
PacketHeaderValues BossToPoint() {
  PacketHeaderValues h;
  h.orig = {2, 240, 5, 0};
  h.dest = {2, 240, 5, 3};
  h.year = 1997, h.month = 12, h.day = 24, h.hour = 18, h.minute = 30, h.second = 0;
  return h;
}

// A message between 2:240/5 and its point, from Klaus Muster.
PackedMessageValues Message(std::uint16_t attribute, std::string to, std::string subject, std::string text) {
  return PointRunMessage(attribute, std::move(to), "Klaus Muster", std::move(subject), std::move(text));
}

TEST(RoundTrip, EchomailAndNetmailComeBackWithTheirTextLines) {
  // The echomail, a netmail that names its zone in TZUTC, and a netmail in
  // a declared UTF-8 text.
  E2eEnv env;
  // Kludges and Via lines of the packet are not kept in the ZConnect text,
  // so that what comes back is made by -zf alone.
  env.writeMainConfig({"LOG=ALL", "PATH=2:240/ /FIDO/", "KLUDGE=NEIN", "VIA=NEIN"});
  env.writeHostConfig({"TIMEZONE=W+1"});
  const std::string echoText =
      "AREA:GERMAN.TALK\r\x01MSGID: 2:240/5 12345678\r\x01PID: Box 1\r"
      "Hallo Welt\rZeile mit Blank \rdahinter\r--- Test 1.0\r * Origin: Die Box (2:240/5)\r"
      "SEEN-BY: 240/5 6\r\x01PATH: 240/5\r";
  const std::string netText =
      "\x01TOPT 3\r\x01MSGID: 2:240/5 12345679\r\x01TZUTC: 0100\rHallo Hans\rwie geht es?\r"
      "\x01Via 2:240/5 @19971224.173000.UTC Box\r";
  const std::string utf8Lines =
      "Gr\xC3\xBC\xC3\x9F"
      "e aus dem Caf\xC3\xA9\r";
  const std::string utf8Text =
      "\x01TOPT 3\r\x01MSGID: 2:240/5 1234567a\r\x01"
      "CHRS: UTF-8 4\r" +
      utf8Lines;
  env.writeFile("work/IN.PKT", BuildPacket(BossToPoint(), {Message(0, "Alle", "Test", echoText),
                                                           Message(1, "Hans Punkt", "Privat", netText),
                                                           Message(1, "Hans Punkt", "UTF-8", utf8Text)}));
  RunOptions clock;
  clock.frozenTime = "1997-12-24 18:30:00";
  RunResult there = env.run({"-fz", "IN.PKT", "IN.ZER", "-t"}, clock);
  ASSERT_EQ(there.status, 0) << there.out;
  RunResult back = env.run({"-zf", "IN.ZER", "OUT.PKT", "2:240/5.3", "2:240/5", "-t"}, clock);
  ASSERT_EQ(back.status, 0) << back.out;

  // Echomail: AREA, MSGID and PID are made anew from the board, MID and
  // MAILER, with the same values, and TZUTC from the zone of the EDA (W+1).
  // The line that ended in a blank is joined with the next one, the blank
  // kept (CONNECTLINES). Tearline and origin line stand as they were. The
  // old SEEN-BY and PATH lines are replaced by this point's own.
  const std::string echoBack =
      "AREA:GERMAN.TALK\r\x01MSGID: 2:240/5 12345678\r\x01PID: Box 1\r\x01TZUTC: 0100\r"
      "Hallo Welt\rZeile mit Blank dahinter\r--- Test 1.0\r * Origin: Die Box (2:240/5)\r"
      "SEEN-BY: 240/5\r\x01PATH: 240/5\r";
  // Netmail: TOPT, MSGID and TZUTC are made anew; the old Via line is gone
  // and this point's own Via line ends the message. The UTF-8 text reached
  // the host in code page 437 (u umlaut 0x81, sharp s 0xE1, e acute 0x82),
  // declared IBMPC 2, and goes on as such.
  const std::string kVia = "\x01Via 2:240/5.3 @19971224.173000.UTC QUENLIX " + kVersion + "\r";
  const std::string netBack =
      "\x01TOPT 3\r\x01MSGID: 2:240/5 12345679\r\x01TZUTC: 0100\rHallo Hans\rwie geht es?\r" + kVia;
  const std::string utf8Back =
      "\x01TOPT 3\r\x01MSGID: 2:240/5 1234567a\r\x01"
      "CHRS: IBMPC 2\r\x01TZUTC: 0100\r"
      "Gr\x81\xE1"
      "e aus dem Caf\x82\r" +
      kVia;
  std::string packet = env.readFile("work/OUT.PKT");
  ASSERT_GE(packet.size(), 58u);
  EXPECT_EQ(packet.substr(58), BuildPackedMessage(Message(0, "Alle", "Test", echoBack)) +
                                   BuildPackedMessage(Message(1, "Hans Punkt", "Privat", netBack)) +
                                   BuildPackedMessage(Message(1, "Hans Punkt", "UTF-8", utf8Back)) +
                                   std::string(2, '\0'));
}

}  // namespace
}  // namespace quenlix::test

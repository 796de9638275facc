// One packet through the program: sender, receiver and route, the checks
// with their run-log block, and the character set pass, as the host reads
// them from the ZConnect buffer. Expected bytes written by hand.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"

namespace quenlix::test {
namespace {

TEST(FzStagesE2e, EchomailGatewayTranslatedFaultyAndDroppedMail) {
  E2eEnv env;
  env.writeMainConfig({"LOG=ALL", "PATH=2:2480/ /FIDO/", "KLUDGE=HEADER", "TRANSFORMGATE=JA", "LATIN=JA",
                       "DELETE_EMPTY=JA", "MARKERROR=...X...."});
  env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  env.writeFile("xp/QUENLIX.XLT", Crlf({"; Latin-1 to PC", "[latin-1]", "E4 84", "F6 94", "FC 81"}));

  PackedMessageValues echo;  // packed by 2:2480/5, written at 2:240/7
  echo.toUserName = "All";
  echo.fromUserName = "Hans Meier";
  echo.text = "AREA:GERMAN.TALK\r" + Kludge("MSGID: 2:240/7 11223344") + Kludge("PID: FooMail 1.0") +
              "Hallo Welt\r * Origin: Irgendwo (2:240/7)\rSEEN-BY: 2480/5 240/7\r" + Kludge("PATH: 240/7 2480/5");

  PackedMessageValues gate;  // from the gateway 2:2480/9 to the point 2:2480/5.1
  gate.origNode = 9;
  gate.toUserName = "Hans Meier";
  gate.fromUserName = "Gate";
  gate.text = Kludge("MSGID: 2:2480/9 55667788") + Kludge("CHRS: LATIN-1 2") + Kludge("TOPT 1") +
              "FROM: J\xFCrgen M\xFCller <jm@example.com>\rGr\xFC\xDF"
              "e\r";

  PackedMessageValues noId;  // no MSGID: faulty under "...X...."
  noId.origNode = 7;
  noId.toUserName = "Hans Meier";
  noId.fromUserName = "Eva";
  noId.text = Kludge("PID: FooMail 1.0") + "Hallo\r";

  PackedMessageValues attach = noId;  // a file attach without text: dropped
  attach.attribute = 0x0010;
  attach.subject = "C:\\FILES\\FOO.ZIP";
  attach.text = Kludge("MSGID: 2:2480/7 99999999");

  env.writeFile("work/A.PKT", BuildPacket({}, {echo, gate, noId, attach}));
  RunResult result = env.run({"-fz", "*.PKT", "OUT.ZER"});
  EXPECT_EQ(result.status, 0);

  const std::string expected =
      Crlf({"EMP: /FIDO/GERMAN.TALK", "ABS: Hans Meier@2:240/7", "BET: Test", "EDA: 19970301120509W+1",
            "MID: 2:240/7 11223344", "ROT: 2:2480/5!240/7 2480/5", "MAILER: FooMail 1.0", "X_C:", "X-XP-NTP: 30",
            "X-XP-FTO: All", "F-Kludge: MSGID: 2:240/7 11223344", "F-Kludge: PID: FooMail 1.0", "LEN: 43", "",
            "Hallo Welt", " * Origin: Irgendwo (2:240/7)"}) +
      // The name in ABS comes from the FROM: text as received: only the
      // lines, ABS, EMP and BET as they stood before are translated.
      Crlf({"EMP: Hans Meier@2:2480/5.1", "ABS: jm # example.com@2:2480/9 (J\xFCrgen M\xFCller)", "BET: Test",
            "EDA: 19970301120509W+1", "MID: 2:2480/9 55667788", "ROT: 2:2480/5!2480/9", "X_C:", "X-XP-NTP: 30",
            "X-Charset: IBMPC 2", "X-OrgCharSet: LATIN-1 2", "F-Kludge: MSGID: 2:2480/9 55667788",
            "F-Kludge: CHRS: LATIN-1 2", "F-Kludge: TOPT 1", "LEN: 45", "",
            "FROM: J\x81rgen M\x81ller <jm@example.com>",
            "Gr\x81\xDF"
            "e"}) +
      Crlf({"EMP: Hans Meier@2:2480/5", "ABS: Eva@2:2480/7", "BET: Test", "EDA: 19970301120509W+1",
            "MID: ", "ROT: 2:2480/5!2480/7", "MAILER: FooMail 1.0", "X_C:", "X-XP-NTP: 30", "ERR: MsgId fehlt",
            "LEN: 26", "", "\x01PID: FooMail 1.0", "Hallo"});
  EXPECT_EQ(env.readFile("work/OUT.ZER"), expected);

  // LOG ALL describes the faulty message, and only that one.
  const std::string block =
      Crlf({"", "Absender  : Eva@2:2480/7", "Empf\x84nger : Hans Meier", "Echo      : Hans Meier@2:2480/5",
            "Betreff   : Test", "MsgID     : ", "Mailer    : FooMail 1.0", "Stichwort : ", "Fehler    : MsgId fehlt"});
  const std::string log = env.readFile("xp/QUENLIX.LOG");
  const std::size_t at = log.find(block);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find("Absender  : "), at + 2) << log;
  EXPECT_EQ(log.find("Absender  : ", at + 3), std::string::npos) << log;
}

}  // namespace
}  // namespace quenlix::test

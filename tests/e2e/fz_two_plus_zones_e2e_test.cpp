// A 2+ packet whose tosser wrote the zones only into the copies at 46/48:
// the mail gets the packet's zones, not zone 0, in its addresses and its
// route, and the run log shows them.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"
#include "support/zconnect_mail.h"

namespace quenlix::test {
namespace {

TEST(FzTwoPlusZones, ZonesOnlyInTheCopies) {
  E2eEnv env;
  env.writeMainConfig({"LOG=NORMAL", "PATH=2:2480/ /FIDO/"});
  env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  PackedMessageValues mail;  // from 2:2480/5.1 (a point of the packet's sender) to 2:2480/5
  mail.toUserName = "Sysop";
  mail.text = Kludge("MSGID: 2:2480/5.1 00000001") + Kludge("FMPT 1") + "Hallo\r";
  std::string packet = BuildPacket({}, {mail});
  PutWordAt(packet, 34, 0);
  PutWordAt(packet, 36, 0);
  env.writeFile("work/IN.PKT", packet);
  RunResult result = env.run({"-fz", "IN.PKT", "OUT.ZER"}, FrozenClockAt("2026-12-24 10:11:12"));
  ASSERT_EQ(result.status, 0) << result.out;

  const std::string body = Crlf({"\x01MSGID: 2:2480/5.1 00000001",
                                 "\x01"
                                 "FMPT 1",
                                 "Hallo"});
  EXPECT_EQ(env.readFile("work/OUT.ZER"),
            ZConnectMail({"EMP: Sysop@2:2480/5", "ABS: Hans Meier@2:2480/5.1", "BET: Test", "EDA: 19970301120509W+1",
                          "MID: 2:2480/5.1 00000001", "ROT: 2:2480/5!2480/5", "X_C:", "X-XP-NTP: 30"},
                         body));
  const std::string log = env.readFile("xp/QUENLIX.LOG");
  EXPECT_NE(log.find("      IN.PKT    Brettpfad=/FIDO/\r\nFrom 2:2480/5.1 to 2:2480/5\r\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace quenlix::test

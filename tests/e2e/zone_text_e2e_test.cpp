// Zones of two-digit hours and with minutes, read whole in both directions:
// the EDA of a Fido date in W+10 or W-3:30, and the local date of a packed
// message made from such an EDA, with the Via line in universal time.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"
#include "support/text_lines.h"

namespace quenlix::test {
namespace {

TEST(ZoneText, FidoDateBecomesUniversalTimeByTheWholeZone) {
  struct Case {
    const char* zone;
    const char* eda;
  } cases[] = {
      // 13:05:09 local: ten hours earlier, three and a half hours later.
      {"W+10", "19970301030509W+10"},
      {"W-3:30", "19970301163509W-3:30"},
      {"W+1", "19970301120509W+1"},
  };
  for (const Case& c : cases) {
    E2eEnv env;
    env.writeMainConfig({"LOG=OFF"});
    env.writeHostConfig({std::string("TIMEZONE=") + c.zone});
    PackedMessageValues mail;
    mail.toUserName = "Sysop";
    mail.subject = "Zone";
    mail.text = "Hallo\r";
    env.writeFile("work/IN.PKT", BuildPacket({}, {mail}));
    RunResult result = env.run({"-fz", "IN.PKT", "OUT.ZER"}, FrozenClockAt("2026-12-24 10:11:12"));
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(env.readFile("work/OUT.ZER"), Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Meier@2:2480/5", "BET: Zone",
                                                  std::string("EDA: ") + c.eda, "MID: ", "ROT: 2:2480/5!2480/5",
                                                  "X_C:", "X-XP-NTP: 30", "ERR: MsgId fehlt", "LEN: 7", "", "Hallo"}))
        << c.zone;
  }
}

TEST(ZoneText, EdaBecomesTheSendersLocalDateByItsWholeZone) {
  E2eEnv env;
  env.writeMainConfig({"LOG=OFF"});
  // The host's own zone gives the Via line: 18:30 local in W-3:30 is 22:00
  // universal time.
  env.writeHostConfig({"TIMEZONE=W-3:30"});
  env.writeFile("work/IN.ZER",
                Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Muster@2:2480/5.1", "BET: Zehn", "EDA: 19971224083000W+10",
                      "MID: 2:2480/5.1 00000001", "LEN: 6", "", "Hallo"}) +
                    Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Muster@2:2480/5.1", "BET: Halb",
                          "EDA: 19971224220000W-3:30", "MID: 2:2480/5.1 00000002", "LEN: 6", "", "Hallo"}));
  RunResult result =
      env.run({"-zf", "IN.ZER", "OUT.PKT", "2:2480/5.1", "2:2480/5", "-t"}, FrozenClockAt("1997-12-24 18:30:00"));
  ASSERT_EQ(result.status, 0) << result.out;

  // Both mails were written at 18:30:00 in their sender's zone, which the
  // TZUTC line names.
  auto packed = [](const std::string& subject, const std::string& serial, const std::string& tzutc) {
    PackedMessageValues m;
    m.attribute = 0x0001;
    m.dateTime = "24 Dec 97  18:30:00";
    m.toUserName = "Sysop";
    m.fromUserName = "Hans Muster";
    m.subject = subject;
    m.text = "\001FMPT 1\r\x01MSGID: 2:2480/5.1 " + serial + "\r\x01TZUTC: " + tzutc + "\rHallo\r" +
             "\x01Via 2:2480/5.1 @19971224.220000.UTC QUENLIX " + kVersion + "\r";
    return BuildPackedMessage(m);
  };
  const std::string packet = env.readFile("work/OUT.PKT");
  ASSERT_GT(packet.size(), 58u);
  EXPECT_EQ(packet.substr(58),
            packed("Zehn", "00000001", "1000") + packed("Halb", "00000002", "-0330") + std::string(2, '\0'));
}

}  // namespace
}  // namespace quenlix::test

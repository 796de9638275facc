// Mail of today carries its sender's offset from universal time in a TZUTC
// kludge: the EDA is then the true universal time with the sender's zone,
// and the kludge itself goes where KLUDGE sends kludges. The host here is
// in W+1; every mail was written at 13:05:09 its sender's local time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/fz_run.h"
#include "support/packet_builder.h"
#include "support/zconnect_mail.h"

namespace quenlix::test {
namespace {

class FzTzutc : public ::testing::Test {
 protected:
  std::string Convert(std::initializer_list<std::string_view> config, const std::vector<PackedMessageValues>& mails) {
    return ConvertMailsWithFz(env, config, mails);
  }

  E2eEnv env;
};

PackedMessageValues Mail(const std::string& serial, const std::string& tzutc) {
  PackedMessageValues m;
  m.toUserName = "Sysop";
  m.text = Kludge("MSGID: 2:2480/5 " + serial) + Kludge("TZUTC: " + tzutc) + "Hallo\r";
  return m;
}

// A netmail of Mail() as the host reads it; body is written by hand.
std::string Zmessage(const std::string& eda, const std::string& serial, const std::vector<std::string>& extra,
                     const std::string& body) {
  std::string header = Crlf({"EMP: Sysop@2:2480/5", "ABS: Hans Meier@2:2480/5", "BET: Test", "EDA: " + eda,
                             "MID: 2:2480/5 " + serial, "ROT: 2:2480/5!2480/5", "X_C:", "X-XP-NTP: 30"});
  for (const std::string& line : extra) header += line + "\r\n";
  return ZConnectMail(header, body);
}

TEST_F(FzTzutc, DateIsTheSendersLocalTime) {
  const std::string zer =
      Convert({"LOG=OFF"}, {Mail("00000001", "-0800"), Mail("00000002", "0000"), Mail("00000003", "1000"),
                            Mail("00000004", "0530"), Mail("00000005", "+0100"), Mail("00000006", "08OO")});
  auto body = [](const std::string& serial, const std::string& tzutc) {
    return "\x01MSGID: 2:2480/5 " + serial + "\r\n\x01TZUTC: " + tzutc + "\r\nHallo\r\n";
  };
  EXPECT_EQ(zer, Zmessage("19970301210509W-8", "00000001", {}, body("00000001", "-0800")) +
                     Zmessage("19970301130509W+0", "00000002", {}, body("00000002", "0000")) +
                     Zmessage("19970301030509W+10", "00000003", {}, body("00000003", "1000")) +
                     Zmessage("19970301073509W+5:30", "00000004", {}, body("00000004", "0530")) +
                     // The host's own offset keeps the host's text.
                     Zmessage("19970301120509W+1", "00000005", {}, body("00000005", "+0100")) +
                     // Malformed: the host's zone, as without the kludge.
                     Zmessage("19970301120509W+1", "00000006", {}, body("00000006", "08OO")));
}

TEST_F(FzTzutc, KludgeGoesWhereKludgeSendsKludges) {
  EXPECT_EQ(Convert({"LOG=OFF", "KLUDGE=HEADER"}, {Mail("00000001", "-0800")}),
            Zmessage("19970301210509W-8", "00000001", {"F-Kludge: MSGID: 2:2480/5 00000001", "F-Kludge: TZUTC: -0800"},
                     "Hallo\r\n"));
  EXPECT_EQ(Convert({"LOG=OFF", "KLUDGE=NEIN"}, {Mail("00000001", "1000")}),
            Zmessage("19970301030509W+10", "00000001", {}, "Hallo\r\n"));
}

}  // namespace
}  // namespace quenlix::test

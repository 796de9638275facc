// The example packet of the source tree: it is what its readable values say,
// and the program turns it into the ZConnect buffer worked out below.
//
// Both messages are clean: the checks record nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/e2e_harness.h"
#include "support/example_packet.h"

namespace quenlix::test {
namespace {

const std::string kExamplePath = ExamplePacketPath();

TEST(ExamplePacket, FileHoldsItsReadableValues) {
  const std::string bytes = ExamplePacketBytes();
  const char* write = std::getenv("QUENLIX_WRITE_EXAMPLES");
  if (write != nullptr && std::string(write) == "1") {
    std::ofstream out(kExamplePath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
  }
  EXPECT_EQ(ReadExamplePacket(), bytes)
      << "examples/EXAMPLE.PKT is out of date; regenerate it with QUENLIX_WRITE_EXAMPLES=1";
}

TEST(ExamplePacket, BecomesTheZConnectBuffer) {
  E2eEnv env;
  env.writeMainConfig({"LOG=NORMAL", "PATH=2:2480/ /FIDO/"});
  env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  env.writeFile("work/EXAMPLE.PKT", ExamplePacketBytes());
  RunResult result = env.run({"-fz", "EXAMPLE.PKT", "EXAMPLE.ZER"});
  ASSERT_EQ(result.status, 0) << result.out;

  // Echomail: the SEEN-BY line behind the origin leaves the body (SEEN-BY is
  // off by default), every other line stays; PID wins over the tearline.
  // The sender's address comes from the origin line, the board from the
  // area under the path definition's /FIDO/, the route from PATH behind the
  // packet's receiver. The date is local time in W+1, EDA universal time.
  const std::string echomail = Crlf({"EMP: /FIDO/GERMAN.TALK", "ABS: Hans Meier@2:2480/100", "BET: Willkommen",
                                     "EDA: 19970301110000W+1", "MID: 2:2480/100 3a2b1c0d", "ROT: 2:2480/5!2480/100",
                                     "MAILER: ExampleMail 1.0", "X_C:", "X-XP-NTP: 30", "X-XP-FTO: All",
                                     // 18 + 29 + 23 + 17 + 2 + 21 + 38 + 17 body bytes
                                     "LEN: 165", "", "AREA:GERMAN.TALK", "\x01MSGID: 2:2480/100 3a2b1c0d",
                                     "\x01PID: ExampleMail 1.0", "Hallo zusammen!", "", "--- ExampleMail 1.0",
                                     " * Origin: Beispiel-Box (2:2480/100)", "\x01PATH: 2480/100"});
  // Netmail: the attribute bits make the flags; no X-XP-FTO. The Via line
  // stays in the body (VIA is on by default) and gives the route; INTL and
  // TOPT give the point receiver.
  const std::string netmail = Crlf({"EMP: Peter Punkt@2:2480/5.1", "ABS: Hans Meier@2:2480/100", "BET: Frage",
                                    "EDA: 19970301113015W+1", "MID: 2:2480/100 3a2b1c0e", "ROT: 2:2480/5!2480/100",
                                    "BEZ: 2:2480/5.1 11223344", "X_C:", "X-XP-NTP: 30", "X-Fido-Flags: PVT LOC",
                                    // 27 + 9 + 29 + 29 + 14 + 13 + 50 body bytes
                                    "LEN: 171", "", "\x01INTL 2:2480/5 2:2480/100", "\x01TOPT 1",
                                    "\x01MSGID: 2:2480/100 3a2b1c0e", "\x01REPLY: 2:2480/5.1 11223344", "Hallo Peter,",
                                    "wie geht's?", "\x01Via 2:2480/100 @19970301.123100 ExampleMail 1.0"});
  EXPECT_EQ(env.readFile("work/EXAMPLE.ZER"), echomail + netmail);

  std::string log = env.readFile("xp/QUENLIX.LOG");
  log = log.substr(log.find("Fido -> ZConnect"));
  EXPECT_EQ(
      log, Crlf({"Fido -> ZConnect", "", " EXAMPLE.PKT    Brettpfad=/FIDO/", "From 2:2480/5 to 2:2480/5.1",
                 "Date: 01.03.1997  Time: 13:05:09", "Type 2+  000c Version 2.11", "2 Nachricht(en) konvertiert", ""}));
  EXPECT_TRUE(env.exists("work/EXAMPLE.PKT"));
}

}  // namespace
}  // namespace quenlix::test

// Packets a stranger wrote to mislead the host, through the program: the
// ZConnect buffer the host reads must hold no header line and no file path
// of the sender's making. Expected bytes written by hand.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"

namespace quenlix::test {
namespace {

class HostilePacketE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    env.writeMainConfig({"LOG=NORMAL", "PATH=2:2480/ /FIDO/", "KLUDGE=HEADER", "SEEN-BY=HEADER"});
    env.writeHostConfig({"LOGDIR=" + env.hostDir(), "TIMEZONE=W+1"});
  }

  std::string Convert(const std::vector<PackedMessageValues>& messages) {
    env.writeFile("work/IN.PKT", BuildPacket({}, messages));
    RunResult result = env.run({"-fz", "IN.PKT", "OUT.ZER"});
    EXPECT_EQ(result.status, 0) << result.out;
    return env.readFile("work/OUT.ZER");
  }

  E2eEnv env;
};

// A bare LF in the AREA line, a kludge, the tearline and a SEEN-BY line
// would give a reader that accepts LF line ends a second EMP or BET line;
// in the header they are dropped, in the body they stay. In the area name
// the LF and the blank are no bytes of an area name: each becomes "_".
TEST_F(HostilePacketE2e, LineFeedsFromThePacketForgeNoHeaderLine) {
  PackedMessageValues echo;  // packed by 2:2480/5, written at 2:240/7
  echo.text = "AREA:TEST\nEMP: X\r" + Kludge("MSGID: 2:240/7 1\nBET: Y") + "Hallo\r--- T\nX\r" +
              " * Origin: O (2:240/7)\rSEEN-BY: 240/7\nEMP: Z\r" + Kludge("PATH: 240/7");
  EXPECT_EQ(Convert({echo}),
            Crlf({"EMP: /FIDO/TEST_EMP:_X", "ABS: Hans Meier@2:240/7", "BET: Test", "EDA: 19970301120509W+1",
                  "MID: 2:240/7 1BET: Y", "ROT: 2:2480/5!240/7", "MAILER: TX", "X_C:", "X-XP-NTP: 30", "X-XP-FTO: All",
                  "F-Kludge: MSGID: 2:240/7 1BET: Y", "F-SeenBy: 240/7EMP: Z", "LEN: 40", "", "Hallo", "--- T\nX",
                  " * Origin: O (2:240/7)"}));
}

// The subject of a file attach reaches FILE as a bare name only, whichever
// separator the sender used; a subject that names no file keeps its BET
// line and gets no FILE line.
TEST_F(HostilePacketE2e, FileAttachNamesAreBareNames) {
  auto attach = [](std::string subject, std::string id) {
    PackedMessageValues m;
    m.origNode = 7;
    m.toUserName = "Sysop";
    m.attribute = 0x0010;  // FIL
    m.subject = std::move(subject);
    m.text = Kludge("MSGID: 2:2480/7 " + id) + "Datei\r";
    return m;
  };
  auto expected = [](const std::string& subject, const std::string& id, const std::string& fileLine) {
    std::vector<std::string> lines = {"EMP: Sysop@2:2480/5",    "ABS: Hans Meier@2:2480/7", "BET: " + subject,
                                      "EDA: 19970301120509W+1", "MID: 2:2480/7 " + id,      "ROT: 2:2480/5!2480/7"};
    if (!fileLine.empty()) lines.push_back(fileLine);
    for (const char* line : {"X_C:", "X-XP-NTP: 30", "X-XP-ATT: 10", "X-Fido-Flags: FIL"}) lines.push_back(line);
    for (const std::string& line :
         {"F-Kludge: MSGID: 2:2480/7 " + id, std::string("LEN: 7"), std::string(), std::string("Datei")}) {
      lines.push_back(line);
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  };
  EXPECT_EQ(Convert({attach("../../etc/passwd", "1"), attach("C:\\IN\\..\\..\\AUTOEXEC.BAT", "2"),
                     attach("..\\..", "3"), attach("files/", "4"), attach("X:\\PRN.TXT", "5")}),
            expected("../../etc/passwd", "1", "FILE: passwd") +
                expected("C:\\IN\\..\\..\\AUTOEXEC.BAT", "2", "FILE: AUTOEXEC.BAT") + expected("..\\..", "3", "") +
                expected("files/", "4", "") + expected("X:\\PRN.TXT", "5", "FILE: _PRN.TXT"));
}

}  // namespace
}  // namespace quenlix::test

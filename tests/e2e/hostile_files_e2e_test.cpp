// The files a run touches, under names and kinds an attacker or an unlucky
// user hands it: the program never reads, replaces, deletes or writes
// through anything but the file it means, and the exit status tells the
// host whether it may delete its packets or its outgoing buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"

namespace quenlix::test {
namespace {

constexpr std::string_view kBanner = "QUENLIX 2.73 - FidoNet <-> ZConnect Gateway\r\n\r\n";

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// One netmail, for a packet to convert.
std::string OneMailPacket(const std::string& text = "Hallo\r") {
  PackedMessageValues mail;
  mail.text = Kludge("MSGID: 2:2480/5.1 00000001") + text;
  return BuildPacket({}, {mail});
}

// A ZConnect buffer with one board mail whose body is text.
std::string OneMailBuffer(const std::string& text) {
  return Crlf({"EMP: /FIDO/TEST", "ABS: Hans@2:2426/1000.5", "BET: Test", "LEN: " + std::to_string(text.size()),
               ""}) +
         text;
}

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    env.writeMainConfig({"LOG=NORMAL"});
    env.writeHostConfig({"LOGDIR=" + env.hostDir()});
  }
  RunResult Zf(const std::string& in, const std::string& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"-zf", in, out, "2:2426/1000.5", "2:2426/1000"};
    args.insert(args.end(), extra.begin(), extra.end());
    return env.run(args);
  }
  std::string Log() const { return env.readFile("xp/QUENLIX.LOG"); }
  E2eEnv env;
};

TEST_F(HostileFiles, LongNamesAreNeverCut) {
  // Each name is longer than its DOS field (160): cut, it named another
  // file, which the run replaced or read instead of the one it was given.

  // An output of 171 characters once replaced the file of its first 160.
  const std::string stem(160, 'O');
  env.writeFile("work/" + stem, "victim");
  env.writeFile("work/A.PKT", OneMailPacket("Lang\r"));
  RunResult fz = env.run({"-fz", "A.PKT", stem + "LONGER.ZER"});
  EXPECT_EQ(fz.status, 0) << fz.out;
  EXPECT_EQ(env.readFile("work/" + stem), "victim");
  EXPECT_TRUE(Contains(env.readFile("work/" + stem + "LONGER.ZER"), "\r\nLang\r\n")) << fz.out;

  // An input of 200 characters once read the buffer named by its first 160.
  const std::string in = std::string(160, 'I') + std::string(40, 'N');
  env.writeFile("work/" + std::string(160, 'I'), OneMailBuffer("falsch"));
  env.writeFile("work/" + in, OneMailBuffer("richtig"));
  RunResult zf = Zf(in, "OUT.PKT");
  EXPECT_EQ(zf.status, 0) << zf.out;
  const std::string packet = env.readFile("work/OUT.PKT");
  EXPECT_TRUE(Contains(packet, "richtig")) << packet;
  EXPECT_FALSE(Contains(packet, "falsch")) << packet;

  // A host directory, a log directory and a product list whose lines are
  // longer than a configuration line (255): the host's XPOINT.CFG is found
  // in the whole XPDIR, the log goes to the whole LOGDIR, and the product
  // name comes from the whole PCFILE.
  const std::string host = env.root() + "/" + std::string(200, 'H') + "/" + std::string(100, 'X') + "/";
  const std::string logs = env.root() + "/" + std::string(200, 'L') + "/" + std::string(100, 'M') + "/";
  const std::string products = env.root() + "/" + std::string(200, 'P') + "/" + std::string(100, 'C') + ".LST";
  env.makeDir(logs);
  env.writeFile(host + "BOXEN.DB1", EmptyBoxTable());
  env.writeFile(host + "XPOINT.CFG", Crlf({"LOGDIR=" + logs}));
  env.writeFile(products, Crlf({"E9,Langer Mailer"}));
  env.writeMainConfig({"XPDIR=" + host, "PCFILE=" + products});
  RunResult hostRun = env.run({"-fz", "A.PKT", "OUT.ZER"});
  EXPECT_EQ(hostRun.status, 0) << hostRun.out;
  EXPECT_TRUE(Contains(env.readFile(logs + "QUENLIX.LOG"), "Type 2+  00e9=Langer Mailer Version 4.0\r\n"))
      << env.readFile(logs + "QUENLIX.LOG");
  EXPECT_FALSE(env.exists("work/QUENLIX.LOG"));
}

}  // namespace
}  // namespace quenlix::test

// The files a run touches, under names and kinds an attacker or an unlucky
// user hands it: the program never reads, replaces, deletes or writes
// through anything but the file it means, and the exit status tells the
// host whether it may delete its packets or its outgoing buffer.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"
#include "support/text_lines.h"
#include "support/usage_text.h"
#include "support/zconnect_mail.h"

namespace quenlix::test {
namespace {

const std::string kBanner = "QUENLIX " + kVersion + " - FidoNet <-> ZConnect Gateway\r\n\r\n";

namespace fs = std::filesystem;

fs::file_type KindOf(const std::string& path) {
  std::error_code ignored;
  return fs::symlink_status(path, ignored).type();
}

// A character device under the output's name. Root makes one in the work
// directory, where deleting it would succeed, so that only the refusal
// keeps it; a normal user cannot make a device (nor in a user namespace)
// and names /dev/null itself. The refusal must answer both alike.
struct OutputDevice {
  bool made = geteuid() == 0;
  std::string path;
};

OutputDevice PlanOutputDevice(const E2eEnv& env) {
  OutputDevice device;
  device.path = device.made ? env.workDir() + "NULL" : "/dev/null";
  return device;
}

// One netmail, for a packet to convert.
std::string OneMailPacket(const std::string& text = "Hallo\r") {
  PackedMessageValues mail;
  mail.text = Kludge("MSGID: 2:2480/5.1 00000001") + text;
  return BuildPacket({}, {mail});
}

// A ZConnect buffer with one board mail whose body is text.
std::string OneMailBuffer(const std::string& text) {
  return ZConnectMail({"EMP: /FIDO/TEST", "ABS: Hans@2:2426/1000.5", "BET: Test"}, text);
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

TEST_F(HostileFiles, OutputThatIsNoPlainFileOrAnInputIsRefusedBeforeAnythingIsDeleted) {
  // The output is made anew by deleting what has its name. Each of these
  // was deleted: a device (as root, "-fz X.PKT /dev/null" deleted
  // /dev/null), a FIFO, or the mail the run was to convert, after which a
  // run of status 0 let the host drop it as done.
  const std::string packet = OneMailPacket();
  const std::string buffer = OneMailBuffer("Hallo");
  const OutputDevice device = PlanOutputDevice(env);
  env.makeDir("linked");
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::vector<std::string> args;
    std::string output;  // as named in the refusal
    std::string victim;  // what must stay as it was
    fs::file_type kind;
    std::string bytes;  // of a victim that is a file
  };
  const std::string work = env.workDir();
  const Case cases[] = {
      {"a character device",
       [&] {
         if (device.made) {
           ASSERT_EQ(mknod(device.path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
         }
       },
       {"-fz", "A.PKT", device.path},
       device.path,
       device.path,
       fs::file_type::character,
       ""},
      {"a FIFO",
       [&] { ASSERT_EQ(mkfifo(env.path("work/OUT.ZER").c_str(), 0600), 0); },
       {"-fz", "A.PKT", "OUT.ZER"},
       work + "OUT.ZER",
       "work/OUT.ZER",
       fs::file_type::fifo,
       ""},
      {"a link",
       [&] { fs::create_symlink(env.path("work/A.PKT"), env.path("work/OUT.ZER")); },
       {"-fz", "B.PKT", "OUT.ZER"},
       work + "OUT.ZER",
       "work/A.PKT",
       fs::file_type::regular,
       packet},
      {"the -zf input itself",
       [] {},
       {"-zf", "OUT.PP", "OUT.PP", "2:2426/1000.5", "2:2426/1000"},
       work + "OUT.PP",
       "work/OUT.PP",
       fs::file_type::regular,
       buffer},
      {"the -zf input through a linked directory",
       [&] { fs::create_symlink(env.path("work"), env.path("linked/work")); },
       {"-zf", "OUT.PP", env.path("linked/work/OUT.PP"), "2:2426/1000.5", "2:2426/1000"},
       env.path("linked/work/OUT.PP"),
       "work/OUT.PP",
       fs::file_type::regular,
       buffer},
      {"one of the -fz packets",
       [] {},
       {"-fz", "*.PKT", "B.PKT"},
       work + "B.PKT",
       "work/B.PKT",
       fs::file_type::regular,
       packet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env.remove("work");
    env.remove("linked");
    env.makeDir("linked");
    env.writeFile("work/A.PKT", packet);
    env.writeFile("work/B.PKT", packet);
    env.writeFile("work/OUT.PP", buffer);
    env.remove("xp/QUENLIX.LOG");
    c.plant();

    RunResult result = env.run(c.args);

    const std::string lines = TwoLines("Kann " + c.output + " nicht erstellen", 5);
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.out, InCLocale(lines));
    EXPECT_TRUE(Log().ends_with(lines)) << Log();
    EXPECT_EQ(KindOf(env.path(c.victim)), c.kind);
    if (c.kind == fs::file_type::regular) {
      EXPECT_EQ(env.readFile(c.victim), c.bytes);
    }
    // Nothing else was made or taken away beside the inputs.
    std::vector<std::string> left = env.list("work");
    EXPECT_TRUE(std::find(left.begin(), left.end(), "A.PKT") != left.end());
    EXPECT_TRUE(std::find(left.begin(), left.end(), "B.PKT") != left.end());
  }
}

TEST_F(HostileFiles, ZfInputThatIsNoPlainFileIsRefusedBeforeItIsRead) {
  // A FIFO as the buffer hung the run; a device gave a packet made of
  // whatever it yields; a directory was refused only after the host's
  // import buffer was cleared and the old packet deleted.
  // The device is the system's own /dev/zero, which anyone may read: an
  // endless run of zero bytes, named as given and through a link.
  const std::string in = env.workDir() + "IN.ZER";
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::string input;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(in.c_str(), 0600), 0); }, in},
      {"a character device", [] {}, "/dev/zero"},
      {"a link to a character device", [&] { fs::create_symlink("/dev/zero", in); }, in},
      {"a directory", [&] { fs::create_directory(in); }, in},
      {"a link to a FIFO",
       [&] {
         ASSERT_EQ(mkfifo(env.path("work/PIPE").c_str(), 0600), 0);
         fs::create_symlink(env.path("work/PIPE"), in);
       },
       in},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env.remove("work");
    env.writeFile("work/OUT.PKT", "old packet");
    env.writeFile("xp/AUTOEXEC/QUENLIX.BAK", Crlf({"2:2426/1000"}));
    env.writeFile("xp/AUTOEXEC/QUENLIX.ZER", "mail for the host");
    c.plant();

    RunOptions quick;
    quick.timeoutSeconds = 10;
    RunResult result = env.run({"-zf", c.input, "OUT.PKT", "2:2426/1000.5", "2:2426/1000"}, quick);

    const std::string lines = TwoLines("Fehler beim Lesen von " + c.input, 5);
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.out, InCLocale(lines));
    EXPECT_TRUE(Log().ends_with(lines)) << Log();
    EXPECT_EQ(env.readFile("work/OUT.PKT"), "old packet");
    EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.ZER"), "mail for the host");
    EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.BAK"), Crlf({"2:2426/1000"}));
  }
}

// A -zf buffer with a mail that is refused (its receiver has no zone) and a
// mail to a distribution list, whose copy goes to the host's import buffer.
std::string RefusedAndListMail() {
  return Crlf({"EMP: Hans@240/7.1", "ABS: Sysop", "BET: Treffen", "MID: 2:2426/1000.5 12345678", "LEN: 0", "",
               "EMP: [Freunde]", "ABS: Sysop", "BET: Liste", "LEN: 5", ""}) +
         "Hallo";
}

TEST_F(HostileFiles, NamesTheProgramMakesAreNeverFollowedAsLinks) {
  // A link planted under one of these names once carried the program's
  // write into the file it points to: the error list and the host's mark
  // emptied it, the report, the box list and the kept list were appended to
  // it, the distribution mail's scratch file replaced it.
  env.writeMainConfig({"LOG=NORMAL", "CREATEZER=JA"});
  env.writeFile("xp/VERTEIL.DAT", Crlf({"[Freunde]", "Eva@2:2426/1000.7", ""}));
  const std::string victim = env.path("victim");
  struct Case {
    const char* link;
    int status;
    const char* otherwise;  // what else stands in the way, when it must
  } cases[] = {
      // Without the list the refused mail can only be named on the console
      // and in the run log, and the host must keep its buffer.
      {"prog/QUENLIX.ERR", 5, ""},
      // The report cannot go, so the list is kept, and the host keeps the
      // buffer whose refused mail nobody was told about: the status is the
      // report's error. So also when the report or its mark meet a link.
      {"prog/QUENLIX.ER1", 5, "xp/AUTOEXEC/QUENLIX.ZER"},
      {"prog/MAIL.TMP", 0, ""},
      {"xp/AUTOEXEC/QUENLIX.ZER", 5, ""},
      {"xp/AUTOEXEC/QUENLIX.BAK", 0, ""},
      {"xp/AUTOEXEC/EDATUM.CTD", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    for (const char* own : {"prog/QUENLIX.ERR", "prog/QUENLIX.ER1", "xp/AUTOEXEC", "work"}) env.remove(own);
    env.makeDir("xp/AUTOEXEC");
    if (*c.otherwise != '\0') env.makeDir(c.otherwise);
    env.writeFile("work/IN.ZER", RefusedAndListMail());
    env.writeFile("victim", "victim\r\n");
    fs::create_symlink(victim, env.path(c.link));

    RunResult result = Zf("IN.ZER", "OUT.PKT");

    EXPECT_EQ(result.status, c.status) << result.out;
    EXPECT_TRUE(Contains(result.out, InCLocale("Symbolischer Link abgewiesen: " + env.path(c.link) + "\r\n")))
        << result.out;
    EXPECT_EQ(env.readFile("victim"), "victim\r\n");
    EXPECT_EQ(KindOf(victim), fs::file_type::regular);
  }
}

TEST_F(HostileFiles, ARunLogThatIsALinkIsRefusedAndTheRunGoesOn) {
  // The run log followed a link planted under its name: its section was
  // appended to the file the link points to, or in test mode that file was
  // emptied first.
  const std::string victim = env.path("victim");
  struct Case {
    const char* link;
    std::vector<std::string> options;
  } cases[] = {
      {"xp/QUENLIX.LOG", {}},
      {"prog/QUENLIX.TMP", {"-t"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    env.remove(c.link);
    env.writeFile("victim", "victim\r\n");
    fs::create_symlink(victim, env.path(c.link));
    env.writeFile("work/IN.ZER", OneMailBuffer("Hallo"));

    RunResult result = Zf("IN.ZER", "OUT.PKT", c.options);

    EXPECT_EQ(result.status, 0) << result.out;
    const std::string refusal = InCLocale("Symbolischer Link abgewiesen: " + env.path(c.link) + "\r\n");
    const std::size_t first = result.out.find(refusal);
    ASSERT_NE(first, std::string::npos) << result.out;
    EXPECT_EQ(result.out.find(refusal, first + 1), std::string::npos) << result.out;
    EXPECT_EQ(env.readFile("victim"), "victim\r\n");
    EXPECT_EQ(KindOf(env.path(c.link)), fs::file_type::symlink);
    EXPECT_TRUE(Contains(env.readFile("work/OUT.PKT"), "Hallo"));
  }
}

TEST_F(HostileFiles, RefusedMailWithoutAnErrorListIsNamedAndTheBufferKept) {
  // With no error list to hold it, a refused mail vanished without a word
  // and the run ended with 0: the host dropped the buffer as sent.
  env.makeDir("prog/QUENLIX.ERR");  // no list can be made here
  env.writeFile("work/IN.ZER", RefusedAndListMail());
  env.writeFile("xp/VERTEIL.DAT", Crlf({"[Freunde]", "Eva@2:2426/1000.7", ""}));

  RunResult result = Zf("IN.ZER", "OUT.PKT");

  EXPECT_EQ(result.status, 5);
  const std::string named =
      TwoLines("Kann " + env.programDir() + "QUENLIX.ERR nicht erstellen", 5) +
      Crlf({"*Fehlerhafte Mail wurde nicht gesendet:*", "Empf\x84nger: Hans @ 240/7.1", "Betreff  : Treffen",
            "MsgID    : 2:2426/1000.5 12345678", "Server   : 2:2426/1000", ""});
  EXPECT_TRUE(Contains(result.out, InCLocale(named))) << result.out;
  EXPECT_TRUE(Contains(Log(), named)) << Log();
  // The mail to the list went out all the same; what stands under the
  // list's name is left alone, and no report is made from it.
  EXPECT_TRUE(Contains(env.readFile("work/OUT.PKT"), "Hallo"));
  EXPECT_EQ(KindOf(env.path("prog/QUENLIX.ERR")), fs::file_type::directory);
  EXPECT_FALSE(env.exists("prog/QUENLIX.ER1"));
  EXPECT_FALSE(env.exists("xp/AUTOEXEC/QUENLIX.ZER"));
}

TEST_F(HostileFiles, ControlBytesInPacketNamesAreShownAsUnderscores) {
  // The remote side names its packets; a CR LF in a name once started a
  // line of its own in the run log, which could forge any line there.
  env.writeMainConfig({"LOG=NORMAL", "PATH=2:2480/ /FIDO/"});
  env.makeDir("xp/BAD");
  const std::string good = "A\r\nFido-Paket fehlerhaft\r\n.PKT";
  const std::string bad = "B\x01\x1b[2J\n.PKT";
  env.writeFile("work/" + good, OneMailPacket());
  PacketHeaderValues old;
  old.packetVersion = 1;
  env.writeFile("work/" + bad, BuildPacket(old, {}));

  RunResult result = env.run({"-fz", "*.PKT", "OUT.ZER"});

  EXPECT_EQ(result.status, 0) << result.out;
  const std::string log = Log();
  EXPECT_TRUE(Contains(log, "\r\nA__Fido-Paket fehlerhaft__.PKT    Brettpfad=/FIDO/\r\n")) << log;
  EXPECT_TRUE(Contains(log, "\r\nB__[2J_.PKT nach " + env.hostDir() + "BAD verschoben\r\n")) << log;
  // The only line of its kind is the one for the faulty packet.
  EXPECT_EQ(log.find("Fido-Paket fehlerhaft\r\n"), log.rfind("Fido-Paket fehlerhaft\r\n")) << log;
  EXPECT_FALSE(Contains(log, "\x1b"));
  // The files keep their names.
  EXPECT_TRUE(env.exists("work/" + good));
  EXPECT_TRUE(env.exists("xp/BAD/" + bad));

  // On the console: a -zf buffer named with a CR LF, in the direction line
  // and in the two lines that say it is not there.
  RunResult missing = env.run({"-zf", "IN\r\nZER", "OUT.PKT", "2:2426/1000.5", "2:2426/1000"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(Contains(missing.out, InCLocale(env.workDir() + "IN__ZER -> " + env.workDir() + "OUT.PKT\r\n")))
      << missing.out;
  EXPECT_TRUE(Contains(missing.out, InCLocale(TwoLines("Fehler beim Lesen von " + env.workDir() + "IN__ZER", 2))))
      << missing.out;
}

}  // namespace
}  // namespace quenlix::test

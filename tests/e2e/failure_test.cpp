// The environment fails under a run: the output cannot be written (a file
// size limit as "ulimit -f" sets it, a full disk, a read-only directory), or
// the run is ended by a signal. The host only sees the exit status and the
// console, so every such run must end with a non-zero status and the two
// lines that name the failed operation, leave its input as it was, and leave
// no output that could pass for a complete one.
//
// A full disk is a small tmpfs, and a read-only directory a read-only bind
// mount, both inside a mount namespace of the child alone (this also works
// for root, whom file modes do not stop). /dev/full cannot serve as the
// output: the program deletes its output file before it creates it anew.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/e2e_harness.h"
#include "support/e2e_process.h"
#include "support/mail_generator.h"
#include "support/usage_text.h"

namespace quenlix::test {
namespace {

constexpr const char* kFrom = "2:2426/1000.5";
constexpr const char* kTo = "2:2426/1000";
constexpr unsigned long kLimit = 64 * 1024;

// A packet of generated mail of at least the given size.
std::string MakePacket(std::uint64_t seed, std::size_t bytes) {
  FidoMailGenerator generator(seed);
  GeneratedMessage message;
  std::string packet = PacketHeaderBytes(FidoMailGenerator::Uplink(), FidoMailGenerator::Point());
  while (packet.size() < bytes) {
    generator.next(message);
    AppendPackedMessage(packet, message);
  }
  AppendPacketEnd(packet);
  return packet;
}

std::string MakeBuffer(std::uint64_t seed, std::size_t bytes) {
  ZConnectMailGenerator generator(seed);
  std::string buffer;
  while (buffer.size() < bytes) generator.next(buffer);
  return buffer;
}

std::string TwoLines(const std::string& first, int code) {
  return first + "\r\nFehlercode: " + std::to_string(code) + "\r\n";
}

// The bytes of a packet that do not depend on the clock: all but the
// creation date and time in the header (offsets 4 to 15).
std::string WithoutDate(std::string packet) {
  for (std::size_t i = 4; i < 16 && i < packet.size(); ++i) packet[i] = '\0';
  return packet;
}

bool IsStrictPrefix(const std::string& part, const std::string& whole) {
  return part.size() < whole.size() && whole.compare(0, part.size(), part) == 0;
}

class FailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.writeMainConfig({"LOG=NORMAL"});
    env.makeDir("log");
    std::string logDir = "LOGDIR=" + env.path("log") + "/";
    env.writeHostConfig({logDir, "TIMEZONE=W+1"});
    env.makeDir("xp/AUTOEXEC");
    env.makeDir("work/in");
    env.makeDir("work/out");
    packet = MakePacket(7, 300 * 1024);
    buffer = MakeBuffer(7, 200 * 1024);
    env.writeFile("work/in/00000001.PKT", packet);
    env.writeFile("work/in/MAIL.ZER", buffer);
  }

  std::vector<std::string> FidoToZc(const std::string& out) const {
    return {"-fz", "-h/FIDO/", env.path("work/in/*.PKT"), out};
  }
  std::vector<std::string> ZcToFido(const std::string& out) const {
    return {"-zf", "-h/FIDO/", env.path("work/in/MAIL.ZER"), out, kFrom, kTo};
  }

  // The input, byte for byte, and nothing added beside it (no BAD move,
  // no stray file).
  void ExpectInputUntouched() const {
    EXPECT_EQ(env.readFile("work/in/00000001.PKT"), packet);
    EXPECT_EQ(env.readFile("work/in/MAIL.ZER"), buffer);
    EXPECT_EQ(env.list("work/in"), (std::vector<std::string>{"00000001.PKT", "MAIL.ZER"}));
  }

  std::string Log() const { return env.readFile("log/QUENLIX.LOG"); }

  E2eEnv env;
  std::string packet, buffer;
};

TEST_F(FailureTest, FileSizeLimitStopsFidoToZcWithWriteError) {
  const std::string ref = env.path("work/out/REF.ZER");
  ASSERT_EQ(env.run(FidoToZc(ref)).status, 0);
  const std::string complete = env.readFile(ref);
  ASSERT_GT(complete.size(), 2 * kLimit) << "the input must give more output than the limit lets through";
  env.remove(ref);

  const std::string out = env.path("work/out/FZ.ZER");
  RunOptions limited;
  limited.fileSizeLimit = kLimit;
  RunResult r = env.run(FidoToZc(out), limited);

  EXPECT_EQ(r.status, 101);
  EXPECT_NE(r.out.find(InCLocale(TwoLines("Kann " + out + " nicht schreiben", 101))), std::string::npos) << r.out;
  EXPECT_NE(Log().find(TwoLines("Kann " + out + " nicht schreiben", 101)), std::string::npos) << Log();
  ExpectInputUntouched();
  // What was written before the limit is right, and it is visibly not all.
  if (env.exists("work/out/FZ.ZER")) {
    EXPECT_TRUE(IsStrictPrefix(env.readFile(out), complete));
  }
}

TEST_F(FailureTest, FileSizeLimitStopsZcToFidoWithWriteError) {
  const std::string ref = env.path("work/out/REF.PKT");
  ASSERT_EQ(env.run(ZcToFido(ref)).status, 0);
  const std::string complete = WithoutDate(env.readFile(ref));
  ASSERT_GT(complete.size(), 2 * kLimit);
  env.remove(ref);
  env.remove("xp/AUTOEXEC");
  env.makeDir("xp/AUTOEXEC");

  const std::string out = env.path("work/out/ZF.PKT");
  RunOptions limited;
  limited.fileSizeLimit = kLimit;
  RunResult r = env.run(ZcToFido(out), limited);

  EXPECT_EQ(r.status, 101);
  EXPECT_NE(r.out.find(InCLocale(TwoLines("Kann " + out + " nicht schreiben", 101))), std::string::npos) << r.out;
  EXPECT_NE(Log().find(TwoLines("Kann " + out + " nicht schreiben", 101)), std::string::npos) << Log();
  ExpectInputUntouched();
  if (env.exists("work/out/ZF.PKT")) {
    EXPECT_TRUE(IsStrictPrefix(WithoutDate(env.readFile(out)), complete));
  }
}

TEST_F(FailureTest, FullDiskStopsBothDirectionsWithWriteError) {
  ASSERT_TRUE(PrivateMountsAvailable()) << "no private mount namespace here to simulate a full disk";
  const std::string outDir = env.path("work/out");
  ProcessOptions full;
  full.childSetup = [outDir] { return MountFull(outDir, kLimit); };

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
  };
  const std::string zer = outDir + "/FZ.ZER", pkt = outDir + "/ZF.PKT";
  for (const Case& c : {Case{"-fz", FidoToZc(zer), zer}, Case{"-zf", ZcToFido(pkt), pkt}}) {
    SCOPED_TRACE(c.name);
    ProcessResult r = RunProcess(env, c.args, full);
    ASSERT_NE(r.status, 125) << "the child could not mount the small file system";
    EXPECT_EQ(r.status, 101);
    EXPECT_NE(r.out.find(InCLocale(TwoLines("Kann " + c.out + " nicht schreiben", 101))), std::string::npos) << r.out;
    EXPECT_NE(Log().find(TwoLines("Kann " + c.out + " nicht schreiben", 101)), std::string::npos);
    ExpectInputUntouched();
  }
}

TEST_F(FailureTest, ReadOnlyOutputDirectoryStopsBeforeAnythingIsConverted) {
  ASSERT_TRUE(PrivateMountsAvailable()) << "no private mount namespace here for a read-only directory";
  const std::string outDir = env.path("work/out");
  ProcessOptions readOnly;
  readOnly.childSetup = [outDir] { return MountReadOnly(outDir); };

  // The output is always made anew, so the run first deletes an old one; a
  // read-only file system refuses even that (EROFS, though no file is
  // there), which stops both directions at that step, before anything is
  // converted.
  const std::string zer = outDir + "/FZ.ZER", pkt = outDir + "/ZF.PKT";
  ProcessResult fz = RunProcess(env, FidoToZc(zer), readOnly);
  ASSERT_NE(fz.status, 125);
  EXPECT_EQ(fz.status, 5);
  EXPECT_NE(fz.out.find(InCLocale(TwoLines("Kann " + zer + " nicht erstellen", 5))), std::string::npos) << fz.out;
  ProcessResult zf = RunProcess(env, ZcToFido(pkt), readOnly);
  EXPECT_EQ(zf.status, 5);
  EXPECT_NE(zf.out.find(InCLocale(TwoLines("Kann " + pkt + " nicht erstellen", 5))), std::string::npos) << zf.out;

  EXPECT_NE(Log().find(TwoLines("Kann " + zer + " nicht erstellen", 5)), std::string::npos);
  EXPECT_NE(Log().find(TwoLines("Kann " + pkt + " nicht erstellen", 5)), std::string::npos);
  EXPECT_TRUE(env.list("work/out").empty());
  ExpectInputUntouched();
}

// On a terminal the run hides the cursor; whatever ends it, the last cursor
// sequence the terminal gets must show it again.
void ExpectCursorShownAtEnd(const std::string& terminal) {
  const std::string hide = "\x1b[?25l", show = "\x1b[?25h";
  std::size_t lastHide = terminal.rfind(hide), lastShow = terminal.rfind(show);
  ASSERT_NE(lastHide, std::string::npos) << "the run never hid the cursor";
  ASSERT_NE(lastShow, std::string::npos) << "the cursor was not shown again";
  EXPECT_GT(lastShow, lastHide);
}

TEST_F(FailureTest, SignalWhileWaitingForInputShowsCursorAndFails) {
  // Without a box table the run waits for Enter on a terminal, so the
  // signal surely comes in the middle of the run.
  env.remove("xp/BOXEN.DB1");
  const std::string out = env.path("work/out/ZF.PKT");
  ProcessOptions options;
  options.terminal = true;
  options.signal = SIGTERM;
  options.signalWhen = [](const std::string& output) { return output.find("BOXEN.DB1") != std::string::npos; };

  ProcessResult r = RunProcess(env, ZcToFido(out), options);

  ASSERT_TRUE(r.signalSent) << r.out;
  EXPECT_TRUE(r.signalled);
  EXPECT_EQ(r.status, 128 + SIGTERM);
  ExpectCursorShownAtEnd(r.out);
  ExpectInputUntouched();
}

TEST_F(FailureTest, SignalWhileConvertingShowsCursorAndFails) {
  // Large enough that the conversion is still running when its output has
  // begun to grow.
  env.writeFile("work/in/00000001.PKT", packet = MakePacket(8, 16u << 20));
  const std::string out = env.path("work/out/FZ.ZER");
  ProcessOptions options;
  options.terminal = true;
  options.signal = SIGINT;
  options.signalWhen = [out](const std::string&) {
    struct stat s{};
    return stat(out.c_str(), &s) == 0 && s.st_size > 0;
  };

  ProcessResult r = RunProcess(env, FidoToZc(out), options);

  ASSERT_TRUE(r.signalSent) << "the run ended before its output grew (status " << r.status << ")";
  EXPECT_TRUE(r.signalled) << "the run finished before the signal came; make the input larger";
  EXPECT_EQ(r.status, 128 + SIGINT);
  ExpectCursorShownAtEnd(r.out);
  ExpectInputUntouched();
}

}  // namespace
}  // namespace quenlix::test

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
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/e2e_harness.h"
#include "support/e2e_process.h"
#include "support/mail_generator.h"
#include "support/text_lines.h"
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

TEST(RunLogFailure, ALogThatCannotBeWrittenIsNamedOnceAndTheRunGoesOn) {
  // A log on a full disk lost the run's section without a word. Here the
  // log already holds as much as the file size limit lets a file hold, so
  // every write to it fails as on a full disk, and nothing else is near it.
  E2eEnv env;
  env.writeMainConfig({"LOG=ALL"});
  env.writeHostConfig({"LOGDIR=" + env.hostDir()});
  const std::string full(kLimit, 'x');
  env.writeFile("xp/QUENLIX.LOG", full);
  env.writeFile("work/IN.ZER",
                Crlf({"EMP: /FIDO/TEST", "ABS: Hans@2:2426/1000.5", "BET: Test", "LEN: 5", ""}) + "Hallo");
  RunOptions limited;
  limited.fileSizeLimit = kLimit;

  RunResult r = env.run({"-zf", "IN.ZER", "OUT.PKT", kFrom, kTo}, limited);

  EXPECT_EQ(r.status, 0) << r.out;
  const std::string lines = TwoLines("Kann " + env.hostDir() + "QUENLIX.LOG nicht schreiben", 101);
  const std::size_t first = r.out.find(InCLocale(lines));
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(InCLocale(lines), first + 1), std::string::npos) << "named more than once:\n" << r.out;
  EXPECT_EQ(env.readFile("xp/QUENLIX.LOG"), full);
  EXPECT_NE(env.readFile("work/OUT.PKT").find("Hallo"), std::string::npos);
}

// Whether buffer is a row of whole ZConnect mails: each header ends in an
// empty line, and its LEN says how many bytes of body follow. count gets
// the number of mails.
bool WholeMails(const std::string& buffer, std::size_t& count) {
  count = 0;
  std::size_t at = 0;
  while (at < buffer.size()) {
    const std::size_t headerEnd = buffer.find("\r\n\r\n", at);
    if (headerEnd == std::string::npos) return false;
    const std::string header = "\r\n" + buffer.substr(at, headerEnd - at + 2);
    const std::size_t len = header.find("\r\nLEN: ");
    if (len == std::string::npos) return false;
    const std::size_t body = std::stoul(header.substr(len + 7));
    at = headerEnd + 4 + body;
    if (at > buffer.size()) return false;
    ++count;
  }
  return true;
}

// One mail of about bytes bytes, for an import buffer that takes a while to
// copy.
std::string LargeMail(std::size_t bytes) {
  return Crlf({"EMP: Hans@2:2426/1000.5", "ABS: QUENLIX", "LEN: " + std::to_string(bytes), ""}) +
         std::string(bytes, 'x');
}

// count mails that are refused: their receiver has no zone.
std::string RefusedMails(std::size_t count) {
  std::string buffer;
  for (std::size_t i = 0; i < count; ++i) {
    buffer += Crlf({"EMP: Hans@2426/7", "ABS: Sysop", "BET: Treffen " + std::to_string(i), "LEN: 0", ""});
  }
  return buffer;
}

TEST(ImportBufferFailure, ASignalDuringTheReportNeverLeavesACutMail) {
  // SIGTERM while the report was appended left a mail whose LEN ran past
  // the end, and the next run's report was swallowed by it. The signal
  // goes out as soon as anything in the host's import directory changes
  // but the box list, that is, while the report is on its way in.
  E2eEnv env;
  env.writeMainConfig({"LOG=OFF"});
  const std::string before = LargeMail(8u << 20);
  const std::string autoexec = env.path("xp/AUTOEXEC");
  const std::string bufferPath = autoexec + "/QUENLIX.ZER";
  for (int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal);
    env.remove("xp/AUTOEXEC");
    env.writeFile("xp/AUTOEXEC/QUENLIX.ZER", before);
    env.writeFile("work/IN.ZER", RefusedMails(20000));
    ProcessOptions options;
    options.signal = signal;
    options.signalWhen = [&](const std::string&) {
      struct stat s {};
      if (stat(bufferPath.c_str(), &s) != 0 || static_cast<std::size_t>(s.st_size) != before.size()) return true;
      for (const auto& entry : std::filesystem::directory_iterator(autoexec)) {
        const std::string name = entry.path().filename().string();
        if (name != "QUENLIX.ZER" && name != "QUENLIX.BAK") return true;
      }
      return false;
    };

    ProcessResult r = RunProcess(env, {"-zf", "IN.ZER", "OUT.PKT", kFrom, kTo}, options);

    ASSERT_TRUE(r.signalSent) << r.out;
    ASSERT_TRUE(r.signalled) << "the run ended before the signal came; make the report larger";
    // The old mail and, at most, the whole report; the mark only behind it.
    const std::string after = env.readFile("xp/AUTOEXEC/QUENLIX.ZER");
    std::size_t mails = 0;
    EXPECT_TRUE(after.starts_with(before));
    EXPECT_TRUE(WholeMails(after, mails));
    EXPECT_LE(mails, 2u);
    EXPECT_EQ(env.exists("xp/AUTOEXEC/EDATUM.CTD"), mails == 2);

    // The next run puts its report behind whatever the last one left. (A
    // run to a box that the box list names again would empty the buffer.)
    env.remove("xp/AUTOEXEC/QUENLIX.BAK");
    RunResult next = env.run({"-zf", "IN.ZER", "OUT.PKT", kFrom, kTo});
    EXPECT_EQ(next.status, 0) << next.out;
    const std::string last = env.readFile("xp/AUTOEXEC/QUENLIX.ZER");
    std::size_t mailsNow = 0;
    EXPECT_TRUE(last.starts_with(after));
    EXPECT_TRUE(WholeMails(last, mailsNow));
    EXPECT_EQ(mailsNow, mails + 1);
    EXPECT_TRUE(env.exists("xp/AUTOEXEC/EDATUM.CTD"));
  }
}

TEST(ImportBufferFailure, TwoRunsAtOnceKeepEachOthersReport) {
  // Two -zf runs at once: when one failed to write its report, setting the
  // buffer back took the other's report with it, and both ended 0. Run A
  // cannot write its report (its file size limit is below the mails
  // already in the buffer); run B, with its own program directory, can.
  // Each round both start together; afterwards the buffer holds the old
  // mail and every report of B whole, and A says that its report failed.
  E2eEnv env;
  env.writeMainConfig({"LOG=OFF"});
  env.writeFile("progB/QUENLIX.CFG", Crlf({"XPDIR=" + env.hostDir(), "LOG=OFF"}));
  env.makeDir("workB");
  const std::string before = LargeMail(kLimit);
  env.writeFile("xp/AUTOEXEC/QUENLIX.ZER", before);
  // A takes as long to come to its report as B, by mails to a list that
  // does not exist, which reach no one and leave nothing behind.
  std::string unlisted;
  for (int i = 0; i < 2000; ++i) unlisted += Crlf({"EMP: [Niemand]", "ABS: Sysop", "BET: x", "LEN: 0", ""});
  env.writeFile("work/IN.ZER", unlisted + RefusedMails(1));
  env.writeFile("workB/IN.ZER", RefusedMails(2000));
  RunOptions failing;
  failing.fileSizeLimit = kLimit;
  RunOptions other;
  other.workDir = env.path("workB");
  other.setQuenlixDir = false;
  other.env = {{"QUENLIX_DIR", env.path("progB")}};
  for (std::size_t round = 1; round <= 8; ++round) {
    SCOPED_TRACE(round);
    // Each run to a box of its own: a box that the box list names already
    // would empty the buffer.
    const std::vector<std::string> argsA = {"-zf", "IN.ZER", "OUT.PKT", kFrom, "2:2426/" + std::to_string(100 + round)};
    const std::vector<std::string> argsB = {"-zf", "IN.ZER", "OUT.PKT", kFrom, "2:2426/" + std::to_string(200 + round)};
    RunResult a, b;
    std::thread runA([&] { a = env.run(argsA, failing); });
    std::thread runB([&] { b = env.run(argsB, other); });
    runA.join();
    runB.join();

    EXPECT_EQ(a.status, 101) << a.out;
    EXPECT_NE(a.out.find(InCLocale(TwoLines("Kann " + env.hostDir() + "AUTOEXEC/QUENLIX.ZER nicht schreiben", 101))),
              std::string::npos)
        << a.out;
    EXPECT_EQ(b.status, 0) << b.out;
    const std::string buffer = env.readFile("xp/AUTOEXEC/QUENLIX.ZER");
    std::size_t mails = 0;
    EXPECT_TRUE(buffer.starts_with(before));
    EXPECT_TRUE(WholeMails(buffer, mails));
    EXPECT_EQ(mails, 1 + round);
  }
}

TEST(ImportBufferFailure, TheReportWaitsWhileAnotherRunHoldsTheImportDirectory) {
  // The race of two runs is rare in a test; the lock that prevents it is
  // not. While the import directory is locked (as another run holds it
  // while it puts its report in), a run with a refused mail makes its
  // packet but leaves the buffer alone; once the lock goes, its report
  // goes in whole.
  E2eEnv env;
  env.writeMainConfig({"LOG=OFF"});
  const std::string before = LargeMail(1000);
  env.writeFile("xp/AUTOEXEC/QUENLIX.ZER", before);
  env.writeFile("work/IN.ZER", RefusedMails(1));
  const int directory = ::open(env.path("xp/AUTOEXEC").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  ASSERT_EQ(flock(directory, LOCK_EX), 0);

  std::atomic<bool> finished{false};
  RunResult result;
  std::thread run([&] {
    result = env.run({"-zf", "IN.ZER", "OUT.PKT", kFrom, kTo});
    finished = true;
  });
  // The packet is complete before the report is due.
  for (int i = 0; i < 200 && !env.exists("work/OUT.PKT"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(finished.load()) << "the run did not wait for the lock";
  EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.ZER"), before);

  ::close(directory);  // lets the lock go
  run.join();
  EXPECT_EQ(result.status, 0) << result.out;
  const std::string after = env.readFile("xp/AUTOEXEC/QUENLIX.ZER");
  std::size_t mails = 0;
  EXPECT_TRUE(after.starts_with(before));
  EXPECT_TRUE(WholeMails(after, mails));
  EXPECT_EQ(mails, 2u);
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
    struct stat s {};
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

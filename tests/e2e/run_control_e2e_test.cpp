// The program as the host runs it: start-up, configuration, run log, error
// list, the output file, both directions' frames and every exit status of
// run control.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/e2e_harness.h"
#include "support/text_lines.h"
#include "support/usage_text.h"

namespace quenlix::test {
namespace {

constexpr const char* kFixedTime = "2026-03-07 09:05:00";
constexpr const char* kHeader = "\r\n\r\n---------- Date: 07.03.2026  Time: 09:05:00\r\n";

// The free memory differs from run to run; the rest of its line does not.
std::string MaskFreeMemory(const std::string& log) {
  static const std::regex memory("freier Speicher: [0-9]+ Bytes\r\n");
  return std::regex_replace(log, memory, "freier Speicher: N Bytes\r\n");
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The banner: a line that begins with the name and version, then an empty line.
void ExpectBanner(const std::string& out, std::size_t at = 0) {
  ASSERT_TRUE(out.compare(at, 8 + kVersion.size(), "QUENLIX " + kVersion) == 0) << out;
  std::size_t end = out.find('\n', at);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(out.compare(end, 2, "\n\n"), 0) << out;
}

std::string BannerEnd(const std::string& out) { return out.substr(out.find('\n') + 2); }

class RunControl : public ::testing::Test {
 protected:
  void SetUp() override {
    env.makeDir("logs");
    env.writeHostConfig({"LOGDIR=" + env.root() + "/logs/", "TIMEZONE=W+1"});
    env.makeDir("work/EMPTY.PKT");
  }
  // A whole -fz call that converts nothing and ends with 0 (the name
  // matches a directory), for the tests of what comes before a run.
  std::vector<std::string> EmptyRun(std::vector<std::string> options = {}) const {
    options.push_back("-fz");
    options.push_back(env.workDir() + "EMPTY.PKT");
    options.push_back(env.workDir() + "OUT.ZER");
    return options;
  }
  // What a pipe gets of that run behind the banner.
  static constexpr const char* kEmptyRunEnd = "Insgesamt 0 Nachricht(en) konvertiert\n\n";
  RunOptions Fixed() const {
    RunOptions options;
    options.frozenTime = kFixedTime;
    return options;
  }
  std::string Work(const std::string& name) const { return env.workDir() + name; }
  E2eEnv env;
};

TEST_F(RunControl, FewerThanTwoParametersShowOnlyTheUsage) {
  // Nothing is read or written before the count is checked: not even a
  // missing QUENLIX.CFG matters. It is no run, and a script must not take
  // it for one.
  for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"-fz"}}) {
    RunResult result = env.run(args);
    EXPECT_EQ(result.status, 10);
    EXPECT_EQ(result.out, InCLocale(ExpectedUsageText()));
    EXPECT_EQ(env.list("prog"), std::vector<std::string>{});
  }
}

TEST_F(RunControl, BadCallsChangeNothing) {
  // A call that cannot be carried out stops before any file is touched:
  // the output that a run would delete first, the input, the host's import
  // directory. Each answer is the usage text or the address line.
  env.writeMainConfig();
  env.writeFile("work/IN.PKT", "packet");
  env.writeFile("work/KEEP.ZER", "keep");
  env.writeFile("xp/AUTOEXEC/QUENLIX.ZER", "report of an older run");
  const std::string usage = InCLocale(ExpectedUsageText());
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"IN.PKT", "KEEP.ZER"}, usage},                       // no direction
      {{"-fx", "IN.PKT", "KEEP.ZER"}, usage},                // a mistyped one
      {{"-fz", "IN.PKT", "-h/FIDO/"}, usage},                // no OutFile
      {{"-zf", "IN.PKT", "KEEP.ZER", "2:2480/5.1"}, usage},  // no ToAdr
      {{"-zf", "IN.PKT", "KEEP.ZER", "2:2480", "2:2480/5"}, "2:2480: Absenderadresse unklar\n"},
      {{"-zf", "IN.PKT", "KEEP.ZER", "2:2480/5.1", "2:5"}, "2:5: Empfaengeradresse unklar\n"},
      {{"-zf", "IN.PKT", "KEEP.ZER", "2:2480/5.1", "2:2480/5", "-2d:x"}, "X: Pointnetz unklar\n"},
  };
  for (const Case& c : cases) {
    RunResult result = env.run(c.args);
    EXPECT_EQ(result.status, 10) << c.args.front() << " " << c.args.back();
    EXPECT_EQ(result.out, c.out) << c.args.back();
    EXPECT_EQ(env.readFile("work/KEEP.ZER"), "keep") << c.args.back();
    EXPECT_EQ(env.readFile("work/IN.PKT"), "packet");
    EXPECT_EQ(env.readFile("xp/AUTOEXEC/QUENLIX.ZER"), "report of an older run");
    EXPECT_EQ(env.list("work"), (std::vector<std::string>{"EMPTY.PKT", "IN.PKT", "KEEP.ZER"}));
  }
}

TEST_F(RunControl, VersionAndHelpAnswerAloneBeforeTheHostsCommandLine) {
  // Neither needs a configuration, neither touches a file, and a full host
  // command line around them is not run.
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"--version"}, "QUENLIX " + kVersion + "\n"},
      {{"--help"}, InCLocale(ExpectedUsageText())},
      {{"-fz", "IN.PKT", "OUT.ZER", "--version"}, "QUENLIX " + kVersion + "\n"},
      {{"--help", "--version"}, InCLocale(ExpectedUsageText())},
      {{"--version", "--help"}, "QUENLIX " + kVersion + "\n"},
  };
  for (const Case& c : cases) {
    RunResult result = env.run(c.args);
    EXPECT_EQ(result.status, 0) << c.args.front();
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(env.list("prog"), std::vector<std::string>{});
    EXPECT_EQ(env.list("work"), std::vector<std::string>{"EMPTY.PKT"});
  }
  // Spelled otherwise they are the host's options: "-HELP" is -h with the
  // board path ELP and "--Version" an unknown option, so a run takes place.
  env.writeMainConfig();
  RunResult run = env.run(EmptyRun({"--Version", "-HELP"}));
  EXPECT_EQ(run.status, 0);
  ExpectBanner(run.out);
  EXPECT_EQ(BannerEnd(run.out), kEmptyRunEnd);
}

TEST_F(RunControl, ZcToFidoWithoutReceiverIsTheParameterError) {
  env.writeMainConfig();
  RunResult result = env.run({"-zf", "IN.ZER", "OUT.PKT", "2:2426/1000.5"});
  EXPECT_EQ(result.status, 10);
  EXPECT_EQ(result.out, InCLocale(ExpectedUsageText()));
  // The parameters are read before the error list and the run log exist.
  EXPECT_FALSE(env.exists("prog/QUENLIX.ERR"));
  EXPECT_EQ(env.list("logs"), std::vector<std::string>{});
}

TEST_F(RunControl, MissingMainConfigStopsWithItsErrorCode) {
  RunResult result = env.run({"-fz", "IN.PKT", "OUT.ZER"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "Fehler beim Oeffnen von " + env.programDir() + "QUENLIX.CFG\nFehlercode: 2\n");
  EXPECT_FALSE(env.exists("prog/QUENLIX.ERR"));
}

TEST_F(RunControl, UnreadableZfidoStopsWithItsErrorCode) {
  env.writeMainConfig();
  env.makeDir("xp/zfido.cfg");  // found whatever its case, but no file to read
  RunResult result = env.run({"-fz", "IN.PKT", "OUT.ZER"});
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.out, "Fehler beim Oeffnen von " + env.hostDir() + "zfido.cfg\nFehlercode: 5\n");
}

TEST_F(RunControl, NoMatchLeavesAnEmptyOutputAndEndsWithTwo) {
  // -t wins over LOG=OFF and replaces the log of an older test run.
  env.writeMainConfig({"LOG=OFF", "PATH=2:2426/ fido P"});
  env.writeFile("prog/QUENLIX.TMP", "older run\r\n");
  env.writeFile("work/OUT.ZER", "old output");
  RunResult result = env.run({"-fz", "-t", "NONE.PKT", "OUT.ZER"}, Fixed());
  EXPECT_EQ(result.status, 2);
  ExpectBanner(result.out);
  EXPECT_EQ(BannerEnd(result.out), Work("NONE.PKT") + " nicht gefunden\n");
  EXPECT_TRUE(env.exists("work/OUT.ZER"));
  EXPECT_EQ(env.readFile("work/OUT.ZER"), "");
  EXPECT_EQ(MaskFreeMemory(env.readFile("prog/QUENLIX.TMP")),
            std::string(kHeader) + "\r\nPfaddefinitionen:\r\n2:2426/ -> /FIDO/\r\n\r\n" +
                "freier Speicher: N Bytes\r\n" + "Fido -> ZConnect\r\n\r\n" + Work("NONE.PKT") + " nicht gefunden");
  EXPECT_TRUE(env.exists("prog/QUENLIX.ERR"));
  EXPECT_EQ(env.readFile("prog/QUENLIX.ERR"), "");
  EXPECT_EQ(env.list("logs"), std::vector<std::string>{});
}

TEST_F(RunControl, MissingInputDirectoryIsNotFoundToo) {
  // A search that cannot even start must not pass for a run that worked.
  env.writeMainConfig({"LOG=OFF"});
  RunResult result = env.run({"-fz", "NODIR/*.PKT", "OUT.ZER"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(BannerEnd(result.out), Work("NODIR/*.PKT") + " nicht gefunden\n");
}

TEST_F(RunControl, MatchedDirectoryIsSkippedAndTheRunEndsNormally) {
  env.writeMainConfig({"LOG=ALL"});
  env.makeDir("work/DIR.PKT");
  RunResult result = env.run({"-fz", "*.pkt", "OUT.ZER"}, Fixed());
  EXPECT_EQ(result.status, 0);
  ExpectBanner(result.out);
  EXPECT_EQ(BannerEnd(result.out), kEmptyRunEnd);
  EXPECT_EQ(env.readFile("work/OUT.ZER"), "");
  EXPECT_EQ(MaskFreeMemory(env.readFile("logs/QUENLIX.LOG")),
            std::string(kHeader) + "\r\nPfaddefinitionen:\r\n\r\n" + "freier Speicher: N Bytes\r\n" +
                "Fido -> ZConnect\r\n\r\n" + "Insgesamt 0 Nachricht(en) konvertiert\r\n");
}

TEST_F(RunControl, NormalLevelLeavesOutTheAllLines) {
  env.writeMainConfig();
  env.makeDir("work/DIR.PKT");
  env.writeFile("logs/QUENLIX.LOG", "earlier\r\n");
  RunResult first = env.run({"-fz", "*.PKT", "OUT.ZER"}, Fixed());
  RunResult second = env.run({"-fz", "*.PKT", "OUT.ZER"}, Fixed());
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(second.status, 0);
  const std::string section = std::string(kHeader) + "Fido -> ZConnect\r\n\r\n";
  EXPECT_EQ(env.readFile("logs/QUENLIX.LOG"), "earlier\r\n" + section + section);
}

TEST_F(RunControl, WithoutLogDirTheLogLiesInTheCurrentDirectory) {
  env.writeHostConfig({"TIMEZONE=W+1"});
  env.writeMainConfig();
  RunResult result = env.run(EmptyRun());
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(StartsWith(env.readFile("work/QUENLIX.LOG"), "\r\n\r\n---------- Date: "));
}

TEST_F(RunControl, LogOffWritesNoLogButStillAFreshErrorList) {
  env.writeMainConfig({"LOG=OFF"});
  env.writeFile("prog/QUENLIX.ERR", "refused mail of an older run\r\n");
  env.makeDir("work/DIR.PKT");
  RunResult result = env.run({"-fz", "*.PKT", "OUT.ZER"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(env.list("logs"), std::vector<std::string>{});
  EXPECT_FALSE(env.exists("work/QUENLIX.LOG"));
  EXPECT_FALSE(env.exists("prog/QUENLIX.TMP"));
  EXPECT_TRUE(env.exists("prog/QUENLIX.ERR"));
  EXPECT_EQ(env.readFile("prog/QUENLIX.ERR"), "");
}

TEST_F(RunControl, OutputThatCannotBeDeletedStopsBeforeAnythingElse) {
  env.writeMainConfig();
  env.writeFile("work/OUT.ZER", "kept");
  ASSERT_EQ(chmod(env.path("work/OUT.ZER").c_str(), 0444), 0);
  env.makeDir("work/ADIR");
  struct Case {
    const char* outFile;
    int code;
  } cases[] = {
      {"OUT.ZER", 5},        // read-only, as DOS keeps it
      {"NODIR/OUT.ZER", 3},  // a directory on the way is missing
      {"ADIR", 5},           // a directory is no file to replace
  };
  for (const Case& c : cases) {
    env.remove("logs/QUENLIX.LOG");
    RunResult result = env.run({"-fz", "X.PKT", c.outFile}, Fixed());
    const std::string lines =
        "Kann " + Work(c.outFile) + " nicht erstellen\r\nFehlercode: " + std::to_string(c.code) + "\r\n";
    EXPECT_EQ(result.status, c.code) << c.outFile;
    EXPECT_EQ(result.out, InCLocale(lines)) << c.outFile;
    EXPECT_EQ(env.readFile("logs/QUENLIX.LOG"), kHeader + lines) << c.outFile;
  }
  EXPECT_EQ(env.readFile("work/OUT.ZER"), "kept");
}

TEST_F(RunControl, ZcToFidoFrame) {
  env.writeFile("work/IN.ZER", "");
  for (const char* level : {"NORMAL", "ALL"}) {
    env.writeMainConfig({std::string("LOG=") + level});
    env.remove("logs/QUENLIX.LOG");
    RunResult result = env.run({"-zf", "IN.ZER", "OUT.PKT", "2:2426/1000.5", "2:2426/1000"}, Fixed());
    EXPECT_EQ(result.status, 0) << level;
    ExpectBanner(result.out);
    // Off a screen the counts close the run.
    EXPECT_EQ(BannerEnd(result.out), Work("IN.ZER") + " -> " + Work("OUT.PKT") + "\n\n" +
                                         "0 Mail(s) gelesen, 0 Nachricht(en) gepackt, 0 Mail(s) abgewiesen\n\n")
        << result.out;
    std::string log = env.readFile("logs/QUENLIX.LOG");
    EXPECT_TRUE(log.ends_with("0 Nachrichten konvertiert\r\nEs wurden 0 Nachrichten erstellt\r\n")) << log;
    EXPECT_EQ(log.find("ZConnect -> Fido\r\n\r\n") != std::string::npos, std::string(level) == "ALL") << log;
    EXPECT_EQ(log.find("Fido -> ZConnect"), std::string::npos) << log;
  }
}

TEST_F(RunControl, ConfigurationMessagesComeBeforeTheBanner) {
  // A syntax error names its line (empty and comment lines count); a binary
  // line is one more line without "="; a box table that is missing is named
  // with the host directory, and the run goes on without waiting, since no
  // one sits at a terminal.
  env.writeFile("prog/QUENLIX.CFG", Crlf({"XPDIR=" + env.hostDir(), "", "; comment", "XPDIR " + env.hostDir(),
                                          std::string("\x01\x02\xFF\x80 binary", 12)}));
  env.remove("xp/BOXEN.DB1");
  RunResult result = env.run(EmptyRun());
  EXPECT_EQ(result.status, 0);
  const std::string before =
      "Syntaxfehler in Config Zeile 4\nSyntaxfehler in Config Zeile 5\n"
      "2: Fehler beim Oeffnen von " +
      env.hostDir() + "BOXEN.DB1\n";
  ASSERT_TRUE(StartsWith(result.out, before)) << result.out;
  ExpectBanner(result.out, before.size());
}

TEST_F(RunControl, HostDirectoryFromTheEnvironmentOrTheCurrentDirectory) {
  env.writeFile("prog/QUENLIX.CFG", Crlf({"LOG=OFF"}));
  RunOptions crosspoint;
  crosspoint.env = {{"CROSSPOINT", env.hostDir()}, {"XP", "/nowhere/"}};
  EXPECT_TRUE(StartsWith(env.run(EmptyRun(), crosspoint).out, "QUENLIX " + kVersion));
  RunOptions xp;
  xp.env = {{"XP", env.root() + "/xp"}};  // the closing separator is added
  EXPECT_TRUE(StartsWith(env.run(EmptyRun(), xp).out, "QUENLIX " + kVersion));
  // Neither: the current directory, which has no box table.
  EXPECT_TRUE(StartsWith(env.run(EmptyRun()).out, "2: Fehler beim Oeffnen von " + env.workDir() + "BOXEN.DB1\n"));
}

// A box table with one FidoNet box: its address becomes a path definition
// with an empty board path, unless ZFIDO.CFG replaces the list.
std::string OneBoxTable() {
  std::string bytes = "DB1\x1A";
  bytes += std::string("\x01\0\0\0", 4);  // one record
  bytes.resize(32, '\0');
  bytes += std::string("\x01\0", 2);  // N = 1: two descriptors
  bytes += std::string("\x17\0", 2);  // record size 23
  bytes.resize(64, '\0');
  std::string boxName = std::string(
      "\x07"
      "BOXNAME",
      8);
  boxName.resize(16, '\0');
  boxName += std::string("\x15\0", 2);  // width 21
  boxName.resize(32, '\0');
  std::string netType = std::string(
      "\x07"
      "NETZTYP",
      8);
  netType.resize(16, '\0');
  netType += std::string("\x01\0", 2);
  netType.resize(32, '\0');
  bytes += boxName + netType;
  std::string record(1, '\0');
  record += std::string(
      "\x0B"
      "2:2426/1000",
      12);
  record.resize(22, '\0');
  record += '\x1E';
  return bytes + record;
}

TEST_F(RunControl, PathListingShowsBoxesOrTheHostsBretterLines) {
  env.writeMainConfig({"LOG=ALL"});
  env.writeFile("xp/BOXEN.DB1", OneBoxTable());
  RunResult boxes = env.run(EmptyRun(), Fixed());
  EXPECT_EQ(boxes.status, 0);
  const std::string run = "Fido -> ZConnect\r\n\r\nInsgesamt 0 Nachricht(en) konvertiert\r\n";
  EXPECT_EQ(
      MaskFreeMemory(env.readFile("logs/QUENLIX.LOG")),
      std::string(kHeader) + "\r\nPfaddefinitionen:\r\n2:2426/1000 -> \r\n\r\nfreier Speicher: N Bytes\r\n" + run);

  env.remove("logs/QUENLIX.LOG");
  env.writeFile("xp/ZFIDO.CFG", Crlf({"; board paths of the host", "Bretter=2:2426/ fido", "OTHER=1", "BRETTER=/X/"}));
  RunResult zfido = env.run(EmptyRun(), Fixed());
  EXPECT_EQ(zfido.status, 0);
  EXPECT_EQ(MaskFreeMemory(env.readFile("logs/QUENLIX.LOG")),
            std::string(kHeader) +
                "\r\nPfaddefinitionen:\r\n2:2426/ -> /FIDO/\r\n -> /X/\r\n\r\nfreier Speicher: N Bytes\r\n" + run);

  // -h with IGNORE-H off: ZFIDO.CFG is not read, the boxes stay.
  env.remove("logs/QUENLIX.LOG");
  RunResult given = env.run(EmptyRun({"-h/FIDO/"}), Fixed());
  EXPECT_EQ(given.status, 0);
  EXPECT_NE(env.readFile("logs/QUENLIX.LOG").find("2:2426/1000 -> \r\n"), std::string::npos);
}

TEST_F(RunControl, OptionDAndTWinOverTheConfiguration) {
  // -t: the log goes to QUENLIX.TMP even with LOG=NORMAL, never to LOGDIR.
  env.writeMainConfig({"LOG=NORMAL"});
  RunResult result = env.run(EmptyRun({"-t"}));
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(env.readFile("prog/QUENLIX.TMP").find("Pfaddefinitionen:"), std::string::npos);
  EXPECT_EQ(env.list("logs"), std::vector<std::string>{});
}

// The bundled example set-up, copied the way the README runs it: program
// directory and host directory are one, and the run starts there.
TEST_F(RunControl, BundledExampleConfigurationIsReadWithoutComplaint) {
  namespace fs = std::filesystem;
  const fs::path examples = fs::path(QUENLIX_SOURCE_DIR) / "examples";
  for (const auto& entry : fs::directory_iterator(examples)) {
    fs::copy_file(entry.path(), env.path("prog/" + entry.path().filename().string()),
                  fs::copy_options::overwrite_existing);
  }
  RunOptions here;
  here.workDir = env.programDir();
  RunResult result = env.run(EmptyRun({"-t"}), here);
  EXPECT_EQ(result.status, 0);
  ExpectBanner(result.out);  // no syntax error, no box table error before it
  EXPECT_NE(env.readFile("prog/QUENLIX.TMP").find("\r\nPfaddefinitionen:\r\n2:2426/ -> /FIDO/\r\n2: -> /FIDO/\r\n\r\n"),
            std::string::npos);

  if (env.exists("prog/EXAMPLE.PKT")) {
    RunResult example = env.run({"-fz", "-t", "EXAMPLE.PKT", "EXAMPLE.ZER"}, here);
    EXPECT_EQ(example.status, 0) << example.out;
    EXPECT_TRUE(env.exists("prog/EXAMPLE.ZER"));
  }
}

}  // namespace
}  // namespace quenlix::test

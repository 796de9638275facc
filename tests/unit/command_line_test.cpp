#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "config/run.h"
#include "support/usage_text.h"
#include "unit/config_test_files.h"

namespace quenlix {
namespace {

using test::ConsoleOutputOf;
using test::TempDir;

// argv for the parser: element 0 is the program name, as the system gives it.
class Arguments {
 public:
  Arguments(std::initializer_list<const char*> args) : texts_{"quenlix"} {
    for (const char* a : args) texts_.emplace_back(a);
    for (std::string& t : texts_) pointers_.push_back(t.data());
    pointers_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(texts_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { run.settings.xpDir = host.path(); }
  // The fields as read; a call that is not whole stops after reading them,
  // with the status kept in stopStatus (-1 when the call was whole).
  void Parse(std::initializer_list<const char*> args) {
    Arguments a(args);
    stopStatus = test::FatalStatusOf([&] { ParseCommandLine(run, a.argc(), a.argv()); });
  }
  int stopStatus = -1;
  TempDir host;  // without ZFIDO.CFG unless a test writes one
  quenlix::Run run;
};

TEST_F(CommandLine, EveryRuleInItsOrder) {
  struct Case {
    std::initializer_list<const char*> args;
    Direction direction;
    const char* inFile;
    const char* outFile;
    const char* fromAdr;
    const char* toAdr;
    const char* boardPath;
    bool boardPathGiven;
  } cases[] = {
      // File names keep their case on a case-sensitive file system; the
      // addresses and every option value are upper-cased.
      {{"-fz", "-h/fido/", "in.pkt", "out.zer"}, Direction::FidoToZc, "in.pkt", "out.zer", "", "", "/FIDO/", true},
      {{"-zf", "in.zer", "out.pkt", "2:2426/1000.5", "2:2426/1000"},
       Direction::ZcToFido,
       "in.zer",
       "out.pkt",
       "2:2426/1000.5",
       "2:2426/1000",
       "",
       false},
      {{"-zf", "a", "b", "zone:net/node.p", "x:y/z"},
       Direction::ZcToFido,
       "a",
       "b",
       "ZONE:NET/NODE.P",
       "X:Y/Z",
       "",
       false},
      {{"-zf", "-fz", "a", "b"}, Direction::FidoToZc, "a", "b", "", "", "", false},
      {{"-FZ", "-ZF", "a", "b", "c", "d"}, Direction::ZcToFido, "a", "b", "C", "D", "", false},
      {{"-h", "a", "b"}, Direction::None, "a", "b", "", "", "", true},
      {{"-HELP", "a", "b"}, Direction::None, "a", "b", "", "", "ELP", true},
      {{"-h/A/", "-h/b/", "a"}, Direction::None, "a", "", "", "", "/B/", true},
      // A fifth positional name and unknown options are ignored.
      {{"-fz", "-via", "-x", "1", "2", "3", "4", "5"}, Direction::FidoToZc, "1", "2", "3", "4", "", false},
      // "-fz " is no direction switch but begins with "-": ignored.
      {{"-fz ", "a", "b"}, Direction::None, "a", "b", "", "", "", false},
  };
  for (const Case& c : cases) {
    Parse(c.args);
    const Settings& s = run.settings;
    std::string label = *c.args.begin();
    EXPECT_EQ(s.direction, c.direction) << label;
    EXPECT_EQ(s.inFile, c.inFile) << label;
    EXPECT_EQ(s.outFile, c.outFile) << label;
    EXPECT_EQ(s.fromAdr.view(), c.fromAdr) << label;
    EXPECT_EQ(s.toAdr.view(), c.toAdr) << label;
    EXPECT_EQ(s.boardPath.view(), c.boardPath) << label;
    EXPECT_EQ(s.boardPathGiven, c.boardPathGiven) << label;
  }
}

TEST_F(CommandLine, OptionValuesAndSwitches) {
  run.settings.logLevel = kLogOff;
  Parse({"-fz", "-p:geheim", "-pc:e9", "-2d:65000x", "-r", "-d", "-t", "a", "b"});
  const Settings& s = run.settings;
  EXPECT_EQ(s.packetPassword.view(), "GEHEIM");
  EXPECT_EQ(s.productCode.view(), "E9");
  EXPECT_EQ(s.pointNet.view(), "65000");  // cut to 5
  EXPECT_TRUE(s.fileRequests);
  EXPECT_TRUE(s.deleteEmpty);
  EXPECT_TRUE(s.testMode);
  EXPECT_EQ(s.logLevel, kLogAll);  // -t wins over LOG=OFF of QUENLIX.CFG

  // -PC: is the product code, not a password; a password is cut to 32.
  Parse({"-pc:1234567",
         "-p:"
         "0123456789012345678901234567890123456789",
         "a"});
  EXPECT_EQ(run.settings.productCode.view(), "12345");
  EXPECT_EQ(run.settings.packetPassword.view(), "01234567890123456789012345678901");
  EXPECT_FALSE(run.settings.fileRequests);  // start values again on every parse
  EXPECT_FALSE(run.settings.testMode);
}

TEST_F(CommandLine, FileNamesStayWholeAddressesAreCutToTheirFields) {
  // A file name cut to a DOS field would name another file; the addresses
  // go into fixed fields of the packet.
  std::string longName(300, 'n');
  std::string longAddress(100, '1');
  Arguments a({"-zf", longName.c_str(), (longName + "o").c_str(), longAddress.c_str(), longAddress.c_str()});
  ParseCommandLine(run, a.argc(), a.argv());
  EXPECT_EQ(run.settings.inFile, std::string(300, 'n'));
  EXPECT_EQ(run.settings.outFile, std::string(300, 'n') + "o");
  EXPECT_EQ(run.settings.fromAdr.view(), std::string(64, '1'));
  EXPECT_EQ(run.settings.toAdr.view(), std::string(64, '1'));
}

// Whether ZFIDO.CFG is read, and whether the board path of -h counts, for
// every combination of -h, IGNORE-H and IGNORE_ZFIDO_CFG, with and without
// the file.
TEST_F(CommandLine, ZfidoInterplay) {
  struct Case {
    bool hGiven;
    bool ignoreH;
    bool ignoreZfido;
    bool zfidoRead;      // when the file is present
    bool hUsedWithFile;  // board path of -h still given afterwards
    bool hUsedWithout;   // the same without a ZFIDO.CFG
  } cases[] = {
      {false, false, false, true, false, false}, {false, false, true, false, false, false},
      {false, true, true, false, false, false},  {false, true, false, true, false, false},
      {true, false, false, false, true, true},   {true, false, true, false, true, true},
      {true, true, false, true, false, false},   {true, true, true, false, false, false},
  };
  for (bool withFile : {true, false}) {
    for (const Case& c : cases) {
      TempDir hostDir;
      if (withFile) hostDir.write("ZFIDO.CFG", "bretter=2:2426/ fido\r\n");
      quenlix::Run r;
      r.settings.xpDir = hostDir.path();
      r.settings.ignoreH = c.ignoreH;
      r.settings.ignoreZfidoCfg = c.ignoreZfido;
      PathDefinition fromConfig;
      fromConfig.pattern = "1:";
      fromConfig.boardPath = "/CFG/";
      r.settings.paths.push_back(fromConfig);

      Arguments a = c.hGiven ? Arguments{"-fz", "-h/H/", "a", "b"} : Arguments{"-fz", "a", "b"};
      ParseCommandLine(r, a.argc(), a.argv());

      std::string label = std::string(withFile ? "with" : "without") + " file, -h " + (c.hGiven ? "yes" : "no") +
                          ", IGNORE-H " + (c.ignoreH ? "on" : "off") + ", IGNORE_ZFIDO_CFG " +
                          (c.ignoreZfido ? "on" : "off");
      bool read = withFile && c.zfidoRead;
      ASSERT_EQ(r.settings.paths.size(), 1u) << label;
      EXPECT_EQ(r.settings.paths[0].pattern.view(), read ? "2:2426/" : "1:") << label;
      EXPECT_EQ(r.settings.paths[0].boardPath.view(), read ? "/FIDO/" : "/CFG/") << label;
      EXPECT_EQ(r.settings.ignoreH, c.ignoreH || read) << label;
      EXPECT_EQ(r.settings.boardPathGiven, withFile ? c.hUsedWithFile : c.hUsedWithout) << label;
    }
  }
}

TEST(UsageText, LineForLine) {
  std::string out = ConsoleOutputOf([] { WriteUsage(); });
  EXPECT_EQ(out, test::InCLocale(test::ExpectedUsageText()));
  // The explanations of the options stand at column 16.
  for (const char* option : {"-h/BrettPfad/", "-r ", "-p:PW", "-2d:Fake", "-pc:XX", "FromAdr", "ToAdr", "-d ", "-t ",
                             "--show ", "--check ", "--version ", "--help "}) {
    std::size_t at = out.find(std::string("\n") + option);
    ASSERT_NE(at, std::string::npos) << option;
    std::size_t start = at + 1;
    EXPECT_NE(out[start + 15], ' ') << option;
    EXPECT_EQ(out[start + 14], ' ') << option;
  }
}

TEST_F(CommandLine, CallsThatCannotBeCarriedOutStopWithTheUsageText) {
  // Unknown options stay ignored, so a mistyped direction is no direction.
  const std::initializer_list<const char*> bad[] = {
      {"in.pkt", "out.zer"}, {"-fx", "in.pkt", "out.zer"}, {"-fz", "in.pkt"},
      {"-fz", "-h/FIDO/"},   {"-zf", "in.zer", "out.pkt"}, {"-zf", "in.zer", "out.pkt", "2:2426/1000.5"},
  };
  for (auto args : bad) {
    const std::string console = ConsoleOutputOf([&] { Parse(args); });
    EXPECT_EQ(stopStatus, 10) << *args.begin();
    EXPECT_EQ(console, test::InCLocale(test::ExpectedUsageText())) << *args.begin();
  }
}

TEST_F(CommandLine, WholeCallsPassWithoutAWord) {
  // -fz needs no addresses; a host's own option (-via) changes nothing.
  for (auto args : {std::initializer_list<const char*>{"-fz", "a", "b"},
                    {"-via", "-zf", "a", "b", "2:2426/1000.5", "2:2426/1000"}}) {
    std::string out = ConsoleOutputOf([&] { Parse(args); });
    EXPECT_EQ(stopStatus, -1) << *args.begin();
    EXPECT_EQ(out, "");
  }
}

}  // namespace
}  // namespace quenlix

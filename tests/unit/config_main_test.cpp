/*
 * Checks how the text of QUENLIX.CFG becomes settings, first one line or value at a time and then
 * as a whole file. The early tests call the parsing functions directly with tables of inputs. The
 * MainConfigFile tests write a real file into a temporary program directory, run ReadMainConfig
 * and look at run.settings, run.productNames and the captured console text. The parsers for flags,
 * marks and paths are given upper-cased values, while settings such as OWNPID and PCFILE keep the
 * case of the file. Several tests read twice into the same Run, so they also depend on each
 * reading starting again from the defaults.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config_rules.h"
#include "config/main_config.h"
#include "config/run.h"
#include "unit/config_test_files.h"

namespace quenlix {
namespace {

using test::ConsoleOutputOf;
using test::ScopedEnv;
using test::StdinFromNull;
using test::TempDir;

// The keyword comes back upper-cased and the value twice, as written and upper-cased, so a caller
// can pick the form its setting needs. "OwnPid=My Pid=2 " splits at its first "=" and loses its
// last blank, leaving OWNPID and "My Pid=2". Upper-casing goes beyond ASCII: byte 0x84 becomes
// 0x8E, while 0xDF stays. Those literals are broken after \xdf because the hex escape would
// otherwise take the following e as one more digit.
TEST(ConfigKeywordLine, SplitsAtFirstEqualsAndTrims) {
  struct Case {
    const char* line;
    KeywordLineKind kind;
    const char* keyword;
    const char* value;
    const char* upperValue;
  } cases[] = {
      {"", KeywordLineKind::Skip, "", "", ""},
      {"    ", KeywordLineKind::Skip, "", "", ""},
      {"  ; XPDIR=C:\\XP", KeywordLineKind::Skip, "", "", ""},
      {"XPDIR C:\\XP", KeywordLineKind::NoEquals, "", "", ""},
      {" kludge = header ", KeywordLineKind::Entry, "KLUDGE", "header", "HEADER"},
      {"OwnPid=My Pid=2 ", KeywordLineKind::Entry, "OWNPID", "My Pid=2", "MY PID=2"},
      {"TEARLINE=", KeywordLineKind::Entry, "TEARLINE", "", ""},
      {"=value", KeywordLineKind::Entry, "", "value", "VALUE"},
      {"\tLOG=ALL", KeywordLineKind::Entry, "\tLOG", "ALL", "ALL"},  // only blanks are trimmed
      {"GATEHEADER=gr\x84\xdf"
       "e",
       KeywordLineKind::Entry, "GATEHEADER",
       "gr\x84\xdf"
       "e",
       "GR\x8E\xdf"
       "E"},
  };
  for (const Case& c : cases) {
    KeywordLine line = SplitKeywordLine(c.line);
    EXPECT_EQ(line.kind, c.kind) << c.line;
    // For Skip and NoEquals only the kind is checked; callers should not rely on the text fields
    // then.
    if (c.kind != KeywordLineKind::Entry) continue;
    EXPECT_EQ(line.keyword.view(), c.keyword) << c.line;
    EXPECT_EQ(line.value.view(), c.value) << c.line;
    EXPECT_EQ(line.upperValue.view(), c.upperValue) << c.line;
  }
}

// A flag is on for exactly JA or YES and off for the other texts tried here, even "1", "ON" or "JA
// " with a blank. The value therefore has to be trimmed and upper-cased before it gets here.
TEST(ConfigKeywordLine, FlagsAndThreeStates) {
  EXPECT_TRUE(FlagValue("JA"));
  EXPECT_TRUE(FlagValue("YES"));
  for (const char* off : {"", "NEIN", "NO", "1", "ON", "JA ", "Y"}) EXPECT_FALSE(FlagValue(off)) << off;

  // HEADER turns on both fields, a plain yes only the first. Near misses such as HEADERS count as
  // off, not as an error.
  struct Case {
    const char* value;
    bool on, header;
  } cases[] = {{"HEADER", true, true}, {"JA", true, false}, {"YES", true, false},
               {"NEIN", false, false}, {"", false, false},  {"HEADERS", false, false}};
  for (const Case& c : cases) {
    ThreeState state = ThreeStateValue(c.value);
    EXPECT_EQ(state.on, c.on) << c.value;
    EXPECT_EQ(state.header, c.header) << c.value;
  }
}

// An X at position n, counted from 0, sets bit n, but only for n = 0 to 3 and 7. "XXXX...X" gives
// 1 + 2 + 4 + 8 + 0x80 = 0x8F, and ".X.X...." gives 2 + 8 = 0x0A. Positions 4 to 6 and those after
// the eighth are ignored, so "....XXX." gives 0.
TEST(ConfigKeywordLine, MarkErrorLooksAtPositionsOneToFourAndEight) {
  struct Case {
    const char* value;
    unsigned mask;
  } cases[] = {
      {"........", 0x00},
      {"X.......", 0x01},
      {"XXXX...X", 0x8F},
      {"....XXX.", 0x00},
      {".X.X....", 0x0A},
      {".......X", 0x80},
      {"........XXXX", 0x00},
      // Shorter values: positions beyond the end set nothing.
      {"", 0x00},
      {"XX", 0x03},
      {"XXXXXXX", 0x0F},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkErrorMask(c.value), c.mask) << c.value;
}

// A single word is the board path and leaves the pattern empty, even if it looks like an address:
// "2:2426/1000 " becomes "/2:2426/1000/". Missing slashes are added at both ends, but a lone "/"
// is not doubled. In the third word P and S are looked for separately, so "XS" still forces the
// SEEN-BY part although X means nothing.
TEST(ConfigPathValue, PatternBoardPathAndForceLetters) {
  struct Case {
    const char* value;  // upper-cased as the reader passes it
    const char* pattern;
    const char* boardPath;
    bool forcePath, forceSeenBy;
  } cases[] = {
      {"2:2426/ /FIDO/ P", "2:2426/", "/FIDO/", true, false},
      {"2:240/ FIDO", "2:240/", "/FIDO/", false, false},
      {"/FIDO/", "", "/FIDO/", false, false},
      {"2: /A/ PS", "2:", "/A/", true, true},
      {"2: /A/ X", "2:", "/A/", false, false},
      {"2: /A/ XS", "2:", "/A/", false, true},
      {"  2:   /A   S  ", "2:", "/A/", false, true},
      {"2:2426/1000 ", "", "/2:2426/1000/", false, false},
      {"2:2426/ /", "2:2426/", "/", false, false},
  };
  for (const Case& c : cases) {
    PathDefinition d = ParsePathValue(c.value);
    EXPECT_EQ(d.pattern.view(), c.pattern) << c.value;
    EXPECT_EQ(d.boardPath.view(), c.boardPath) << c.value;
    EXPECT_EQ(d.forcePath, c.forcePath) << c.value;
    EXPECT_EQ(d.forceSeenBy, c.forceSeenBy) << c.value;
  }
}

// The pattern is cut from 40 to 32 characters. The board path gets its leading slash before the
// cut and its closing one within the limit: 1 + 62 + 1 = 64, so 8 of the 70 letters are lost.
TEST(ConfigPathValue, LongPartsAreCutAndBoardPathStillEndsInSlash) {
  std::string pattern(40, '1');
  std::string board(70, 'B');
  PathDefinition d = ParsePathValue(pattern + " " + board);
  EXPECT_EQ(d.pattern.view(), std::string(32, '1'));
  // "/" + 63 letters + "/" : the closing separator is kept in 64 bytes.
  EXPECT_EQ(d.boardPath.view(), "/" + std::string(62, 'B') + "/");
  EXPECT_EQ(d.boardPath.size(), 64u);
}

// The code is hexadecimal in either case, starts in the first column and must not exceed 1FF;
// leading zeros do no harm. The name runs from the first comma to the next one, so "extra" is
// dropped, and it may be empty. A number too big for 32 bits has to be refused as well, not
// wrapped round into a valid code.
TEST(ConfigProductLine, CodesNamesAndSkippedLines) {
  struct Case {
    const char* line;
    bool taken;
    std::uint32_t code;
    const char* name;
  } cases[] = {
      {"E9,My Mailer,extra", true, 0xE9, "My Mailer"},
      {"1ff,Last", true, 0x1FF, "Last"},
      {"0,", true, 0, ""},
      {"00000A,Padded", true, 0x0A, "Padded"},
      {"200,Name", false, 0, ""},
      {"FFFFFFFFFFFF,Huge", false, 0, ""},
      {"zz,Name", false, 0, ""},
      {",Name", false, 0, ""},
      {" E9,Blank", false, 0, ""},
      {"E9 Name", false, 0, ""},
      {";E9,Comment", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const Case& c : cases) {
    // 12345 lies above 0x1FF and no case expects the name "unchanged", so a line that is accepted
    // without filling both outputs fails below.
    std::uint32_t code = 12345;
    std::string_view name = "unchanged";
    EXPECT_EQ(ParseProductLine(c.line, code, name), c.taken) << c.line;
    if (!c.taken) continue;
    EXPECT_EQ(code, c.code) << c.line;
    EXPECT_EQ(name, c.name) << c.line;
  }
}

// QUENLIX.CFG in a program directory of its own, with a host directory that
// holds an empty but valid box table so the box reader stays quiet.
class MainConfigFile : public ::testing::Test {
 protected:
  // ReadMainConfig looks for QUENLIX.CFG in programDir. The year matters too, because the century
  // text is taken from it: 1997 gives the "19" expected with an empty file.
  void SetUp() override {
    run.settings.programDir = program.path();
    run.settings.start.year = 1997;
    host.write("BOXEN.DB1", test::BoxTableHead({{"BOXNAME", 21}, {"NETZTYP", 1}}, 0, 23, 1));
  }
  // Reads cfg (XPDIR pointing at the host directory is put first) and returns
  // the console output.
  std::string Read(const std::string& cfg) {
    program.write("QUENLIX.CFG", "XPDIR=" + host.path() + "\r\n" + cfg);
    return ConsoleOutputOf([&] { ReadMainConfig(run); });
  }

  TempDir program;
  TempDir host;
  StdinFromNull noKeyboard;
  quenlix::Run run;
};

// The defaults are only proved if the fields held something else before, so the test fills them in
// two ways, through keywords and by direct assignment, and then reads a file that holds nothing
// but XPDIR.
TEST_F(MainConfigFile, EmptyFileGivesDefaults) {
  // Settings left over from an earlier reading must not survive: first every
  // keyword away from its default, the collected ones included.
  Read(
      "PCFILE=/codes.lst\r\nIGNORE_ZFIDO_CFG=JA\r\nIGNORE-H=JA\r\nKLUDGE=NEIN\r\nVIA=HEADER\r\n"
      "SEEN-BY=HEADER\r\nDELETE_EMPTY=JA\r\nTRANSFORMGATE=JA\r\nGATEHEADER=X-Gate: 1\r\n"
      "TRANSFORMKLUDGE=JA\r\nTIMEZONE=S+2\r\nFORCEINTL=JA\r\nOWNPID=Pid\r\nTEARLINE=NONE\r\n"
      "OUTPATH=NEIN\r\nOUTSEENBY=NEIN\r\nCONNECTLINES=NEIN\r\nAUTOCRASH=NEIN\r\nLATIN=JA\r\n"
      "GATEXLAT=JA\r\nCREATEZER=JA\r\nNEWMSGID=JA\r\nOWNVIA=NEIN\r\nCARBONCOPY=JA\r\n"
      "PGPKLUDGE=NEIN\r\nLOG=OFF\r\nMARKERROR=XXXX...X\r\nPATH=2: /FIDO/ PS\r\n");
  // Makes sure the first reading really took effect; without that, the zero count and the false
  // flag expected later would prove nothing.
  ASSERT_EQ(run.settings.gateHeaderCount, 1);
  ASSERT_TRUE(run.settings.configHasPaths);
  // Assigned directly because the text above has no line for the receiver, UTF8, DECODECHARSETS or
  // DEFAULTCHARSET; the others are simply moved off their defaults once more.
  run.settings.reportReceiver = "Refused Receiver";
  run.settings.logLevel = kLogOff;
  run.settings.paths.push_back(PathDefinition{});
  run.settings.kludge = {false, false};
  run.settings.utf8 = false;
  run.settings.decodeCharsets = false;
  run.settings.undeclaredCharsets.push_back(UndeclaredCharset{});
  EXPECT_EQ(Read(""), "");
  const Settings& s = run.settings;
  EXPECT_EQ(s.xpDir, host.path());
  EXPECT_TRUE(s.pcFile.empty());
  EXPECT_FALSE(s.ignoreZfidoCfg);
  EXPECT_FALSE(s.ignoreH);
  EXPECT_TRUE(s.kludge.on);
  EXPECT_FALSE(s.kludge.header);
  EXPECT_TRUE(s.via.on);
  EXPECT_FALSE(s.seenBy.on);
  EXPECT_FALSE(s.via.header || s.seenBy.header);
  EXPECT_EQ(s.gateHeaderCount, 0);
  EXPECT_EQ(s.timeZone.view(), "W+1");
  EXPECT_FALSE(s.ownPid.has_value());
  EXPECT_EQ(s.tearline.form, TearlineSetting::Form::NotSet);
  EXPECT_TRUE(s.outPath && s.outSeenBy && s.connectLines && s.autoCrash && s.ownVia && s.pgpKludge && s.utf8 &&
              s.decodeCharsets);
  EXPECT_TRUE(s.undeclaredCharsets.empty());
  EXPECT_FALSE(s.latin || s.gateXlat || s.createZer || s.newMsgId || s.carbonCopy || s.forceIntl || s.deleteEmpty ||
               s.transformGate || s.transformKludge);
  EXPECT_EQ(s.logLevel, kLogNormal);
  EXPECT_EQ(s.markError, 0);
  EXPECT_TRUE(s.paths.empty());
  EXPECT_FALSE(s.configHasPaths);
  EXPECT_FALSE(s.os2Host);
  EXPECT_EQ(s.centuryText.view(), "19");
  EXPECT_EQ(s.reportReceiver.view(), "\xAFNetzanruf");
}

// Also covers what must stay silent: the unknown keyword and the product list that does not exist
// both leave the console empty. XLAT sets the same field as LATIN. AUTOCRASH=0 and the empty
// OUTSEENBY switch off settings that are on by default, since anything but JA or YES means no.
TEST_F(MainConfigFile, EveryKeywordAndItsRule) {
  std::string out = Read(
      "pcfile=/No/Such/Codes.lst\r\n"
      "IGNORE_ZFIDO_CFG=ja\r\n"
      "IGNORE-H=Yes\r\n"
      "KLUDGE = header\r\n"
      "VIA=nein\r\n"
      "SEEN-BY=JA\r\n"
      "DELETE_EMPTY=YES\r\n"
      "TRANSFORMGATE=JA\r\n"
      "TRANSFORMKLUDGE=JA\r\n"
      "TIMEZONE=w-3:30x\r\n"
      "FORCEINTL=JA\r\n"
      "OWNPID=My Pid 1.0\r\n"
      "TEARLINE=--- my text\r\n"
      "OUTPATH=nein\r\n"
      "OUTSEENBY=\r\n"
      "CONNECTLINES=no\r\n"
      "AUTOCRASH=0\r\n"
      "XLAT=JA\r\n"
      "GATEXLAT=JA\r\n"
      "CREATEZER=JA\r\n"
      "NEWMSGID=JA\r\n"
      "OWNVIA=NEIN\r\n"
      "CARBONCOPY=JA\r\n"
      "PGPKLUDGE=NEIN\r\n"
      "UTF8=nein\r\n"
      "DECODECHARSETS=nein\r\n"
      "LOG=all\r\n"
      "MARKERROR=XXXX...X\r\n"
      "UNKNOWN=JA\r\n"
      "PATH=2:2426/ fido p\r\n"
      "path=/FIDO2/\r\n");
  EXPECT_EQ(out, "");
  const Settings& s = run.settings;
  EXPECT_EQ(s.pcFile, "/No/Such/Codes.lst");  // paths keep their case
  EXPECT_TRUE(s.ignoreZfidoCfg);
  EXPECT_TRUE(s.ignoreH);
  EXPECT_TRUE(s.kludge.on && s.kludge.header);
  EXPECT_FALSE(s.via.on || s.via.header);
  EXPECT_TRUE(s.seenBy.on);
  EXPECT_FALSE(s.seenBy.header);
  EXPECT_TRUE(s.deleteEmpty && s.transformGate && s.transformKludge && s.forceIntl);
  // Upper-cased first, unlike the time zone from XPOINT.CFG, which keeps its case.
  EXPECT_EQ(s.timeZone.view(), "W-3:30");  // cut to 6
  ASSERT_TRUE(s.ownPid.has_value());
  EXPECT_EQ(s.ownPid->view(), "My Pid 1.0");
  EXPECT_EQ(s.tearline.form, TearlineSetting::Form::Own);
  EXPECT_EQ(s.tearline.text.view(), "--- my text");
  EXPECT_FALSE(s.outPath || s.outSeenBy || s.connectLines || s.autoCrash || s.ownVia || s.pgpKludge || s.utf8 ||
               s.decodeCharsets);
  EXPECT_TRUE(s.latin && s.gateXlat && s.createZer && s.newMsgId && s.carbonCopy);
  EXPECT_EQ(s.logLevel, kLogAll);
  EXPECT_EQ(s.markError, 0x8F);
  ASSERT_EQ(s.paths.size(), 2u);
  EXPECT_TRUE(s.configHasPaths);
  EXPECT_EQ(s.paths[0].pattern.view(), "2:2426/");
  EXPECT_EQ(s.paths[0].boardPath.view(), "/FIDO/");
  EXPECT_TRUE(s.paths[0].forcePath);
  EXPECT_FALSE(s.paths[0].forceSeenBy);
  EXPECT_EQ(s.paths[1].pattern.view(), "");
  EXPECT_EQ(s.paths[1].boardPath.view(), "/FIDO2/");
}

// LATIN and XLAT share one field, so the later NEIN wins over the JA. GATEHEADER collects instead
// of replacing, but has room for four: "five" is dropped and the fourth entry stays "four".
TEST_F(MainConfigFile, RepeatedKeywordsTakeTheLastValueExceptCollectors) {
  Read(
      "LOG=OFF\r\nLOG=FULL\r\n"
      "LATIN=JA\r\nXLAT=NEIN\r\n"
      "TEARLINE=none\r\nOWNPID=\r\n"
      "GATEHEADER=one\r\nGATEHEADER=Two 2\r\nGATEHEADER=three\r\nGATEHEADER=four\r\nGATEHEADER=five\r\n");
  const Settings& s = run.settings;
  EXPECT_EQ(s.logLevel, kLogOff);  // FULL is no level: OFF stays
  EXPECT_FALSE(s.latin);
  EXPECT_EQ(s.tearline.form, TearlineSetting::Form::None);
  ASSERT_TRUE(s.ownPid.has_value());  // set to empty, no longer "not set"
  EXPECT_EQ(s.ownPid->view(), "");
  ASSERT_EQ(s.gateHeaderCount, 4);
  EXPECT_EQ(s.gateHeader[0].view(), "one");
  EXPECT_EQ(s.gateHeader[1].view(), "Two 2");
  EXPECT_EQ(s.gateHeader[3].view(), "four");
}

// DEFAULTCHARSET collects its entries in their order: a set for all mail,
// a pattern and a set, a set written with a level, NONE.
TEST_F(MainConfigFile, SetsOfUndeclaredMail) {
  // One word is a set for all mail, two are a pattern and a set. The 2 after CP866 is a level, so
  // CP866 must not be mistaken for a pattern. NONE in any case is stored as an empty set, and the
  // entry is kept rather than skipped.
  EXPECT_EQ(Read("DEFAULTCHARSET=ru.* fido7\r\n"
                 "defaultcharset = DE.*   none \r\n"
                 "DEFAULTCHARSET=CP866 2\r\n"
                 "DEFAULTCHARSET=None\r\n"
                 "DEFAULTCHARSET=SU.? KOI8-R 2\r\n"),
            "");
  const auto& entries = run.settings.undeclaredCharsets;
  ASSERT_EQ(entries.size(), 5u);
  const char* expected[][2] = {{"RU.*", "FIDO7"}, {"DE.*", ""}, {"", "CP866"}, {"", ""}, {"SU.?", "KOI8-R"}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].areaPattern.view(), expected[i][0]) << i;
    EXPECT_EQ(entries[i].charset.view(), expected[i][1]) << i;
  }
}

// Each case is a reading of its own, so nothing carries over from the case before; two lines
// within one case show that the later one replaces the earlier. The special values count only when
// they are the whole trimmed value: "~" means None, but "~~" is ordinary text.
TEST_F(MainConfigFile, TearlineAndOwnPidStates) {
  using Form = TearlineSetting::Form;
  struct Case {
    const char* lines;
    Form form;
    const char* text;  // of Own
  } tearlines[] = {
      {"TEARLINE=None", Form::None, ""},
      {"TEARLINE=~", Form::None, ""},  // the text that has always meant NONE
      {"TEARLINE=  ~  ", Form::None, ""},
      {"TEARLINE=~~", Form::Own, "~~"},
      {"TEARLINE=NONE X", Form::Own, "NONE X"},
      {"TEARLINE=", Form::Own, ""},
      {"TEARLINE=NONE\r\nTEARLINE=x", Form::Own, "x"},
      // The byte 0x7F alone has always read as "not set", also after a value.
      {"TEARLINE=\x7F", Form::NotSet, ""},
      {"TEARLINE=Mine\r\nTEARLINE=\x7F", Form::NotSet, ""},
      {"TEARLINE=\x7F\x7F", Form::Own, "\x7F\x7F"},
  };
  for (const Case& c : tearlines) {
    Read(std::string(c.lines) + "\r\n");
    EXPECT_EQ(run.settings.tearline.form, c.form) << c.lines;
    // Checked for None and NotSet too: after "Mine" and then 0x7F, the old text must be gone as
    // well as the form.
    EXPECT_EQ(run.settings.tearline.text.view(), c.text) << c.lines;
  }

  struct PidCase {
    const char* lines;
    const char* pid;  // nullptr: not set
  } pids[] = {
      {"OWNPID=\x7F", nullptr},
      {"OWNPID=Mine\r\nOWNPID=\x7F", nullptr},
      {"OWNPID=\x7F\x7F", "\x7F\x7F"},
      {"OWNPID=\x7F\r\nOWNPID=", ""},
  };
  for (const PidCase& c : pids) {
    Read(std::string(c.lines) + "\r\n");
    EXPECT_EQ(run.settings.ownPid.has_value(), c.pid != nullptr) << c.lines;
    // A failed EXPECT does not end the test, so the value is tested again before it is
    // dereferenced.
    if (c.pid != nullptr && run.settings.ownPid) {
      EXPECT_EQ(run.settings.ownPid->view(), c.pid) << c.lines;
    }
  }
}

TEST_F(MainConfigFile, SyntaxErrorNamesTheLineCountingEmptyAndCommentLines) {
  std::string out = Read("\r\n; comment\r\nXPDIR C:\\XP\r\nKLUDGE=nein\r\nVIA\r\n");
  // XPDIR is line 1, so the bad lines are 4 and 6.
  EXPECT_EQ(out, "Syntaxfehler in Config Zeile 4\nSyntaxfehler in Config Zeile 6\n");
  EXPECT_EQ(run.settings.xpDir, host.path());
  EXPECT_FALSE(run.settings.kludge.on);
  EXPECT_TRUE(run.settings.via.on);
}

// Of the 255 bytes kept, 7 are "OWNPID=" and 248 are letters, which the setting then cuts to 32.
// VIA=NEIN sits in the lost tail, so VIA must keep its default.
TEST_F(MainConfigFile, OverlongAndBinaryLinesNeverSpill) {
  // A 100 kB line is cut to 255 bytes, its tail is not a line of its own.
  std::string longLine = "OWNPID=" + std::string(100000, 'p') + "VIA=NEIN";
  // The length is given because the text starts with a zero byte and would otherwise be taken as
  // empty. The line contains "=", so it counts as an unknown keyword and not as a syntax error.
  std::string binary("\x00\x01=\xFF\xFE\r\n", 7);
  std::string out = Read(longLine + "\r\n" + binary +
                         "KLUDGE=NEIN\x1A"
                         "SEEN-BY=JA\r\n");
  EXPECT_EQ(out, "");
  ASSERT_TRUE(run.settings.ownPid.has_value());
  EXPECT_EQ(run.settings.ownPid->view(), std::string(32, 'p'));
  EXPECT_TRUE(run.settings.via.on);
  EXPECT_FALSE(run.settings.kludge.on);
  EXPECT_FALSE(run.settings.seenBy.on);  // 0x1A ends a DOS text file
}

// Removes the closing slash and turns the others into backslashes; the reader has to undo both to
// arrive at host.path() again. Read() is not used because it would put the unchanged path into the
// file.
TEST_F(MainConfigFile, HostDirectoryTakesBackslashesAndGetsClosingSlash) {
  std::string dos = host.path().substr(0, host.path().size() - 1);
  for (char& c : dos)
    if (c == '/') c = '\\';
  program.write("QUENLIX.CFG", "XPDIR=" + dos + "\r\n");
  ConsoleOutputOf([&] { ReadMainConfig(run); });
  EXPECT_EQ(run.settings.xpDir, host.path());
}

// CROSSPOINT is asked before XP, and an empty variable counts as not set, so the second block
// falls through to XP. A closing slash is added only where it is missing: "/xp/cross" gains one,
// "/xp/other/" does not get a second.
TEST_F(MainConfigFile, HostDirectoryFallsBackToCrosspointThenXpThenCurrentDirectory) {
  program.write("QUENLIX.CFG", "; no XPDIR\r\n");
  {
    ScopedEnv cp("CROSSPOINT", "/xp/cross");
    ScopedEnv xp("XP", "/xp/other/");
    ConsoleOutputOf([&] { ReadMainConfig(run); });
    EXPECT_EQ(run.settings.xpDir, "/xp/cross/");
  }
  {
    ScopedEnv cp("CROSSPOINT", "");
    ScopedEnv xp("XP", "/xp/other/");
    ConsoleOutputOf([&] { ReadMainConfig(run); });
    EXPECT_EQ(run.settings.xpDir, "/xp/other/");
  }
  {
    ScopedEnv cp("CROSSPOINT", nullptr);
    ScopedEnv xp("XP", nullptr);
    ConsoleOutputOf([&] { ReadMainConfig(run); });
    std::string cwd = std::filesystem::current_path().string();
    // current_path() normally has no slash at its end, except for the root directory, where adding
    // one would give "//".
    if (!cwd.ends_with('/')) cwd += '/';
    EXPECT_EQ(run.settings.xpDir, cwd);
  }
}

// LOG=OFF differs from the default level, so it proves that the lower-case file was really found
// and read.
TEST_F(MainConfigFile, ConfigNameIsFoundWhateverItsCase) {
  program.write("quenlix.cfg", "XPDIR=" + host.path() + "\r\nLOG=OFF\r\n");
  ConsoleOutputOf([&] { ReadMainConfig(run); });
  EXPECT_EQ(run.settings.logLevel, kLogOff);
}

// Six entries leave three names: 200 is out of range, zz is no number, and 0a and 0A are the same
// code, where the later line wins. Code 1 has an empty name but still counts as present, so the
// bit and not the text tells whether a code is listed.
TEST_F(MainConfigFile, ProductNameList) {
  std::string list = host.write("codes.lst",
                                "; code,name\r\n"
                                "E9,My Mailer,extra\r\n"
                                "200,Beyond\r\n"
                                "zz,Bad\r\n"
                                "0a,First\r\n"
                                "0A,Second\r\n"
                                "1,\r\n");
  Read("PCFILE=" + list + "\r\n");
  const ProductNames& p = run.productNames;
  EXPECT_EQ(p.present.count(), 3u);
  EXPECT_TRUE(p.present[0xE9]);
  EXPECT_EQ(p.names[0xE9].view(), "My Mailer");
  EXPECT_EQ(p.names[0x0A].view(), "Second");
  EXPECT_TRUE(p.present[1]);
  EXPECT_EQ(p.names[1].view(), "");
}

// Code 5 is planted beforehand to show that both its bit and its text are cleared even when there
// is no list to read.
TEST_F(MainConfigFile, MissingProductListLeavesNoNamesAndNoMessage) {
  run.productNames.present.set(5);
  run.productNames.names[5] = "old";
  EXPECT_EQ(Read("PCFILE=" + host.path() + "none.lst\r\n"), "");
  EXPECT_TRUE(run.productNames.present.none());
  EXPECT_TRUE(run.productNames.names[5].empty());
}

// The text is the year without its last two digits, so 2024 gives "20".
TEST_F(MainConfigFile, CenturyComesFromTheStartYear) {
  run.settings.start.year = 2024;
  Read("");
  EXPECT_EQ(run.settings.centuryText.view(), "20");
}

// The status is caught inside the console capture, so the message printed before the stop is still
// returned. Unlike a missing product list, a missing main config is fatal.
TEST_F(MainConfigFile, MissingConfigStopsWithTheSystemErrorCode) {
  // No QUENLIX.CFG in the program directory: error 2, file not found.
  int status = 0;
  const std::string console =
      test::ConsoleOutputOf([&] { status = test::FatalStatusOf([&] { ReadMainConfig(run); }); });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(console, "Fehler beim Oeffnen von " + program.path() + "QUENLIX.CFG\nFehlercode: 2\n");
}

}  // namespace
}  // namespace quenlix

// Settings: every value the user can choose, from QUENLIX.CFG, the command
// line, the host's XPOINT.CFG and ZFIDO.CFG, plus the run values of the
// driver. Filled once at start-up; afterwards only ReportReceiver and the
// board path change. The keywords of QUENLIX.CFG and the fields they set
// stand in one table in config/config_rules.cpp; a field's default is the
// one written here.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/clock.h"

namespace quenlix {

enum class Direction : std::uint8_t { None = 0, ZcToFido = 1, FidoToZc = 2 };

// Log levels of LOG.
inline constexpr int kLogOff = 0;
inline constexpr int kLogNormal = 1;
inline constexpr int kLogAll = 2;

// Off, on, or on with header lines (HEADER sets both flags).
struct ThreeState {
  bool on = false;
  bool header = false;
};

// TEARLINE: what becomes of the tearline of board mail.
struct TearlineSetting {
  enum class Form : std::uint8_t {
    NotSet,  // a tearline in the text stays as written; "---" where there is none
    None,    // NONE (or "~"): no tearline, and one in the text goes
    Own,     // "--- " and text in place of any other, a bare "---" when text is empty
  };
  Form form = Form::NotSet;
  Text<32> text;  // with Own only

  static TearlineSetting Own(std::string_view text) { return {Form::Own, text}; }
  static TearlineSetting NoTearline() { return {Form::None, {}}; }
};

struct PathDefinition {
  Text<32> pattern;    // compared with the start of an address text; empty never matches
  Text<64> boardPath;  // begins and ends with "/" (empty from the box database)
  bool forcePath = false;
  bool forceSeenBy = false;
};

// DEFAULTCHARSET: the set of mail that declares none, for the echo areas
// whose names match areaPattern ("*" and "?"), or for all mail when the
// pattern is empty.
struct UndeclaredCharset {
  Text<32> areaPattern;  // upper case
  Text<32> charset;      // upper case; empty for NONE: code page 437
};

struct Settings {
  // ---- QUENLIX.CFG ----
  // File and directory names are kept whole: a name cut to a DOS field
  // size would name another file, which the run would then read, replace
  // or delete.
  std::string xpDir;  // host directory, ends in "/" after reading
  std::string pcFile;
  bool ignoreZfidoCfg = false;
  bool ignoreH = false;
  ThreeState kludge{true, false};
  ThreeState via{true, false};
  ThreeState seenBy{false, false};
  bool deleteEmpty = false;
  bool transformGate = false;
  std::array<Text<96>, 4> gateHeader;
  int gateHeaderCount = 0;
  bool transformKludge = false;
  // Up to 6 characters, so that a zone of two-digit hours or with minutes
  // ("W+10", "W-3:30") stays whole in the EDA lines.
  Text<6> timeZone{"W+1"};
  bool forceIntl = false;
  std::optional<Text<32>> ownPid;  // not set: the PID comes from the mailer; "": no PID line
  TearlineSetting tearline;
  bool outPath = true;
  bool outSeenBy = true;
  bool connectLines = true;
  bool autoCrash = true;
  bool latin = false;          // also XLAT: the tables of QUENLIX.XLT
  bool decodeCharsets = true;  // the built-in decoding of declared sets
  bool utf8 = true;            // the built-in decoding of UTF-8
  // In their order; the first that matches a message's area wins.
  std::vector<UndeclaredCharset> undeclaredCharsets;
  bool gateXlat = false;
  bool createZer = false;
  bool newMsgId = false;
  bool ownVia = true;
  bool tzutc = true;  // a TZUTC kludge from the EDA zone in every packed message
  bool carbonCopy = false;
  bool pgpKludge = true;
  int logLevel = kLogNormal;
  std::uint8_t markError = 0;
  // Ordered; the first matching entry wins. Grows with the configuration only.
  std::vector<PathDefinition> paths;

  // ---- without keyword ----
  bool os2Host = false;
  Text<2> centuryText;
  bool configHasPaths = false;
  Text<64> reportReceiver{"\xAFNetzanruf"};

  // ---- command line ----
  Direction direction = Direction::None;
  std::string inFile;  // as given; the driver replaces it by its full path
  std::string outFile;
  Text<64> fromAdr;
  Text<64> toAdr;
  FieldText boardPath;
  bool boardPathGiven = false;
  bool fileRequests = false;
  Text<32> packetPassword;
  Text<5> pointNet;
  Text<5> productCode;
  bool testMode = false;

  // ---- XPOINT.CFG ----
  std::string logDir;

  // ---- run values (driver) ----
  // Full paths may be longer than any DOS path, so they are kept whole.
  std::string programDir;  // ends in "/"
  std::string fullInFile;
  std::string fullOutFile;
  std::string inputDir;      // ends in "/"
  platform::DateTime start;  // taken once before any file is read
};

}  // namespace quenlix

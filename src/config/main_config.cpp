#include "config/main_config.h"

#include <charconv>
#include <string>

#include "config/box_database.h"
#include "config/config_rules.h"
#include "platform/files.h"
#include "run/run.h"
#include "run/run_log.h"
#include "run/text_utils.h"

namespace quenlix {
namespace {

// Every value that QUENLIX.CFG can set, and the ones this reader owns without
// a keyword, back to their defaults. The command-line and run values are
// left alone: the driver may have set the start time and the program
// directory already.
void ResetConfigSettings(Settings& s) {
  const Settings d;
  s.XPDIR = d.XPDIR;
  s.PCFILE = d.PCFILE;
  s.IGNORE_ZFIDO_CFG = d.IGNORE_ZFIDO_CFG;
  s.IGNORE_H = d.IGNORE_H;
  s.KLUDGE = d.KLUDGE;
  s.VIA = d.VIA;
  s.SEEN_BY = d.SEEN_BY;
  s.DELETE_EMPTY = d.DELETE_EMPTY;
  s.TRANSFORMGATE = d.TRANSFORMGATE;
  s.GATEHEADER = d.GATEHEADER;
  s.gateHeaderCount = 0;
  s.TRANSFORMKLUDGE = d.TRANSFORMKLUDGE;
  s.TIMEZONE = "W+1";
  s.FORCEINTL = d.FORCEINTL;
  s.OWNPID = d.OWNPID;
  s.TEARLINE = d.TEARLINE;
  s.OUTPATH = d.OUTPATH;
  s.OUTSEENBY = d.OUTSEENBY;
  s.CONNECTLINES = d.CONNECTLINES;
  s.AUTOCRASH = d.AUTOCRASH;
  s.LATIN = d.LATIN;
  s.GATEXLAT = d.GATEXLAT;
  s.CREATEZER = d.CREATEZER;
  s.NEWMSGID = d.NEWMSGID;
  s.OWNVIA = d.OWNVIA;
  s.CARBONCOPY = d.CARBONCOPY;
  s.PGPKLUDGE = d.PGPKLUDGE;
  s.LOG = d.LOG;
  s.MARKERROR = d.MARKERROR;
  s.paths.clear();
  s.os2Host = false;  // there is no OS/2 underneath a POSIX system
  s.configHasPaths = false;
  s.ReportReceiver = d.ReportReceiver;
  s.centuryText = ZeroPadded(static_cast<std::uint32_t>(s.start.year < 0 ? 0 : s.start.year) / 100, 2);
}

std::string ProgramDirectoryOf(const Settings& s) {
  return s.programDir.empty() ? platform::ProgramDirectory() : s.programDir;
}

void SyntaxError(std::uint64_t lineNumber) {
  // The counter may pass the 32-bit range in an enormous file; print it whole.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, lineNumber).ptr;
  std::string text = "Syntaxfehler in Config Zeile ";
  text.append(digits, end);
  ConsoleLine(text);
}

// XPDIR from the setting, CROSSPOINT, XP or the current directory, with "/"
// as separator and a closing "/", so that file names can simply follow.
void CompleteHostDirectory(Settings& s) {
  std::string dir = s.XPDIR.str();
  if (dir.empty()) dir = platform::GetEnvironment("CROSSPOINT");
  if (dir.empty()) dir = platform::GetEnvironment("XP");
  if (dir.empty()) dir = platform::CurrentDirectory();
  dir = platform::NormalizeSeparators(dir);
  s.XPDIR = dir;
  if (!s.XPDIR.ends_with("/")) s.XPDIR.append('/');
}

void ReadProductNames(Run& run) {
  ProductNames& products = run.productNames;
  for (auto& name : products.names) name.clear();
  products.present.reset();
  const Settings& s = run.settings;
  if (s.PCFILE.empty()) return;
  platform::TextReader reader;
  if (reader.open(platform::NormalizeSeparators(s.PCFILE.view())) != 0) return;
  std::string line;
  while (reader.readLine(line)) {
    std::uint32_t code = 0;
    std::string_view name;
    if (!ParseProductLine(line, code, name)) continue;
    products.names[code] = name;
    products.present.set(code);
  }
  reader.close();
}

}  // namespace

void ReadMainConfig(Run& run) {
  Settings& s = run.settings;
  ResetConfigSettings(s);

  const std::string path = platform::FindNameIgnoringCase(ProgramDirectoryOf(s), "QUENLIX.CFG");
  platform::TextReader reader;
  OpenTextOrStop(run, reader, path);

  std::string line;
  std::uint64_t lineNumber = 0;
  while (reader.readLine(line, 255)) {
    ++lineNumber;
    KeywordLine entry = SplitKeywordLine(line);
    if (entry.kind == KeywordLineKind::NoEquals) {
      SyntaxError(lineNumber);
    } else if (entry.kind == KeywordLineKind::Entry) {
      ApplyKeyword(s, entry);
    }
  }
  CompleteHostDirectory(s);
  reader.close();

  ReadBoxDatabase(run);
  ReadProductNames(run);
}

}  // namespace quenlix

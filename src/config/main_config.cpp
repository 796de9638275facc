#include "config/main_config.h"

#include <charconv>
#include <string>

#include "base/run_log.h"
#include "base/text_utils.h"
#include "config/box_database.h"
#include "config/config_rules.h"
#include "config/run.h"
#include "platform/files.h"

namespace quenlix {
namespace {

// Every value that QUENLIX.CFG can set, and the ones this reader owns without
// a keyword, back to their defaults. The command-line and run values are
// left alone: the driver may have set the start time and the program
// directory already.
void ResetConfigSettings(Settings& s) {
  ResetKeywordSettings(s);
  s.os2Host = false;  // there is no OS/2 underneath a POSIX system
  s.reportReceiver = Settings{}.reportReceiver;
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
  std::string dir = s.xpDir.str();
  if (dir.empty()) dir = platform::GetEnvironment("CROSSPOINT");
  if (dir.empty()) dir = platform::GetEnvironment("XP");
  if (dir.empty()) dir = platform::CurrentDirectory();
  dir = platform::NormalizeSeparators(dir);
  s.xpDir = dir;
  if (!s.xpDir.ends_with("/")) s.xpDir.append('/');
}

void ReadProductNames(Run& run) {
  ProductNames& products = run.productNames;
  for (auto& name : products.names) name.clear();
  products.present.reset();
  const Settings& s = run.settings;
  if (s.pcFile.empty()) return;
  platform::TextReader reader;
  if (reader.open(platform::NormalizeSeparators(s.pcFile.view())) != 0) return;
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
  OpenTextOrStop(run.log, reader, path);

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

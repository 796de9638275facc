#include "config/main_config.h"

#include <charconv>
#include <string>

#include "base/fatal_stop.h"
#include "base/text_utils.h"
#include "config/box_database.h"
#include "config/config_rules.h"
#include "config/run.h"
#include "platform/console.h"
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
  platform::ConsoleLine(text);
}

// XPDIR from the setting, CROSSPOINT, XP or the current directory, with "/"
// as separator and a closing "/", so that file names can simply follow.
void CompleteHostDirectory(Settings& s) {
  std::string dir = s.xpDir;
  if (dir.empty()) dir = platform::GetEnvironment("CROSSPOINT");
  if (dir.empty()) dir = platform::GetEnvironment("XP");
  if (dir.empty()) dir = platform::CurrentDirectory();
  dir = platform::NormalizeSeparators(dir);
  if (!dir.ends_with('/')) dir += '/';
  s.xpDir = dir;
}

// A line that names a directory or a file keeps its whole value, however
// long: cut to the 255 bytes of a configuration line it would name another
// one. Every other line is read as its first 255 bytes.
constexpr std::size_t kConfigLine = LineText::capacity;

// XPDIR and PCFILE from the whole line when it is longer than a
// configuration line: the value as written behind the first "=", without
// blanks at either end.
void KeepWholePathValue(Settings& s, const KeywordLine& entry, std::string_view wholeLine) {
  if (wholeLine.size() <= kConfigLine) return;
  const std::string_view key = entry.keyword.view();
  if (key != "XPDIR" && key != "PCFILE") return;
  std::string_view value = TrimBlanksView(wholeLine.substr(wholeLine.find('=') + 1));
  (key == "XPDIR" ? s.xpDir : s.pcFile) = value;
}

void ReadProductNames(Run& run) {
  ProductNames& products = run.productNames;
  for (auto& name : products.names) name.clear();
  products.present.reset();
  const Settings& s = run.settings;
  if (s.pcFile.empty()) return;
  platform::TextReader reader;
  if (reader.open(platform::NormalizeSeparators(s.pcFile)) != 0) return;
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
  while (reader.readLine(line, platform::kLongestLineWithName)) {
    ++lineNumber;
    KeywordLine entry = SplitKeywordLine(std::string_view(line).substr(0, kConfigLine));
    if (entry.kind == KeywordLineKind::NoEquals) {
      SyntaxError(lineNumber);
    } else if (entry.kind == KeywordLineKind::Entry) {
      ApplyKeyword(s, entry);
      KeepWholePathValue(s, entry, line);
    }
  }
  CompleteHostDirectory(s);
  reader.close();

  ReadBoxDatabase(run);
  ReadProductNames(run);
}

}  // namespace quenlix

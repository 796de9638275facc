#include "app/setup_check.h"

#include <unistd.h>

#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/run_log_files.h"
#include "base/date_shift.h"
#include "base/fatal_stop.h"
#include "config/config_rules.h"
#include "config/host_config.h"
#include "config/main_config.h"
#include "config/run.h"
#include "config/xlat_reader.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

namespace quenlix {

namespace {

constexpr int kProblemsFound = 1;

using Problems = std::vector<std::string>;

void Understood(std::string_view label, std::string_view value) {
  std::string line(label);
  line.resize(20, ' ');
  line += value;
  platform::ConsoleLine(platform::ShownName(line));
}

// A file the run reads and must be able to open. Returns false (with the
// problem noted) when it cannot be opened; a missing file that the run can
// do without is left to the caller.
bool Readable(const std::string& path, Problems& problems) {
  platform::File file;
  const int code = file.openRead(path);
  if (code == 0) return true;
  problems.push_back(path + ": cannot be read, error " + std::to_string(code));
  return false;
}

// The lines of QUENLIX.CFG that a run passes over without a word: a
// keyword it does not know (a typo switches nothing), a line without "=".
void CheckKeywords(const std::string& path, Problems& problems) {
  platform::TextReader reader;
  if (reader.open(path) != 0) return;
  std::string line;
  for (std::uint64_t number = 1; reader.readLine(line, platform::kLongestLineWithName); ++number) {
    const KeywordLine entry = SplitKeywordLine(std::string_view(line).substr(0, LineText::capacity));
    const std::string where = path + " line " + std::to_string(number) + ": ";
    if (entry.kind == KeywordLineKind::NoEquals) {
      problems.push_back(where + "no \"=\" in it");
    } else if (entry.kind == KeywordLineKind::Entry && !IsKnownKeyword(entry.keyword.view())) {
      problems.push_back(where + "unknown keyword " + entry.keyword.str());
    }
  }
}

// AUTOEXEC/ (the host's import directory) and BAD/ (faulty packets) must
// exist in the host directory and take new files.
void CheckHostDirectory(const std::string& hostDir, std::string_view name, std::string_view use, Problems& problems) {
  const std::string path = platform::FindNameIgnoringCase(hostDir, name) + "/";
  if (!platform::IsDirectory(path)) {
    problems.push_back(path + " is missing: " + std::string(use));
  } else if (access(path.c_str(), W_OK | X_OK) != 0) {
    problems.push_back(path + " is not writable: " + std::string(use));
  }
}

// The offset of the system clock's local time from universal time now,
// in minutes, as TZ sets it.
int SystemZoneMinutes() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

std::string OffsetText(int minutes) {
  std::string text = minutes < 0 ? "-" : "+";
  const int size = minutes < 0 ? -minutes : minutes;
  text += std::to_string(size / 60);
  if (size % 60 != 0) text += ":" + std::string(size % 60 < 10 ? "0" : "") + std::to_string(size % 60);
  return text + " h";
}

void CheckTimeZone(const Settings& settings, Problems& problems) {
  const int system = SystemZoneMinutes();
  const std::string_view zone = settings.timeZone.view();
  if (zone.empty()) {
    Understood("Time zone:", "none (no TIMEZONE in XPOINT.CFG: dates carry no zone)");
    return;
  }
  int minutes = 0;
  const bool readable = ZoneOffsetMinutes(zone, minutes);
  Understood("Time zone:", std::string(zone) + " (" + (readable ? OffsetText(minutes) : "no offset") +
                               "), system clock " + OffsetText(system));
  if (!readable || minutes != system) {
    problems.push_back("TIMEZONE=" + std::string(zone) + " in XPOINT.CFG is not the zone of the system clock (" +
                       OffsetText(system) + " by TZ): every date would be shifted wrongly");
  }
}

void ShowLogFile(const Settings& settings, Problems& problems) {
  if (settings.logLevel == kLogOff) {
    Understood("Log file:", "none (LOG=OFF)");
  } else {
    Understood("Log file:", NormalLogPath(settings));
  }
  const std::string& dir = settings.logDir;
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') {
    problems.push_back("LOGDIR=" + dir + " in XPOINT.CFG lacks its closing \"/\": the log would be " + dir +
                       "QUENLIX.LOG");
  }
}

void ShowPathsAndTables(const Run& run) {
  if (run.settings.paths.empty()) Understood("Board paths:", "none (every board under /)");
  for (const PathDefinition& path : run.settings.paths) {
    std::string line(path.pattern.view());
    line += " -> ";
    line += path.boardPath.empty() ? std::string_view("(the -h board path)") : path.boardPath.view();
    Understood("Board path:", line);
  }
  if (run.xlat.count <= 0) Understood("Tables:", "none (QUENLIX.XLT)");
  for (int i = 0; i < run.xlat.count && i < static_cast<int>(run.xlat.tables.size()); ++i) {
    Understood("Table:", run.xlat.tables[static_cast<std::size_t>(i)].name.view());
  }
}

// The readers in the order of a run. Each file a run needs is tried first,
// so that its problem is named here; the readers' own lines come too.
void ReadAsARunWould(Run& run, Problems& problems) {
  Settings& settings = run.settings;
  const std::string mainConfig = platform::FindNameIgnoringCase(settings.programDir, "QUENLIX.CFG");
  if (!Readable(mainConfig, problems)) return;
  ReadMainConfig(run);
  CheckKeywords(mainConfig, problems);
  Readable(platform::FindNameIgnoringCase(settings.xpDir, "BOXEN.DB1"), problems);
  if (!settings.pcFile.empty()) Readable(platform::NormalizeSeparators(settings.pcFile), problems);
  const std::string xlat = platform::FindNameIgnoringCase(settings.xpDir, "QUENLIX.XLT");
  if (platform::FileExists(xlat)) Readable(xlat, problems);
  ReadXlatTables(run);
  const std::string zfido = platform::FindNameIgnoringCase(settings.xpDir, "ZFIDO.CFG");
  if (!settings.ignoreZfidoCfg && (!platform::FileExists(zfido) || Readable(zfido, problems))) ReadZfidoConfig(run);
  // Without the file the run has no log directory and no zone: it is read
  // (or missed) the same way here.
  Readable(platform::FindNameIgnoringCase(settings.xpDir, "XPOINT.CFG"), problems);
  ReadHostConfig(run);
}

int ReportProblems(const Problems& problems) {
  platform::ConsoleLine("");
  if (problems.empty()) {
    platform::ConsoleLine("No problems found.");
  } else {
    platform::ConsoleLine(std::to_string(problems.size()) + " problem(s):");
    for (const std::string& problem : problems) platform::ConsoleLine(platform::ShownName("  " + problem));
  }
  const int status = problems.empty() ? 0 : kProblemsFound;
  const int written = platform::ConsoleWriteError();
  return status == 0 && written != 0 ? written : status;
}

}  // namespace

int CheckSetup() {
  std::unique_ptr<Run> run(new (std::nothrow) Run);
  if (!run) {
    platform::ConsoleLine("Out of memory");
    return platform::kErrNoMemory;
  }
  Settings& settings = run->settings;
  settings.programDir = platform::ProgramDirectory();
  settings.start = platform::LocalNow();
  Problems problems;
  bool read = true;
  try {
    ReadAsARunWould(*run, problems);
  } catch (const FatalStop&) {
    read = false;  // the reader has named the file; the run would end here
    problems.push_back("the configuration could not be read to its end");
  }

  platform::ConsoleLine("");
  Understood("Program directory:", settings.programDir);
  if (read && !settings.xpDir.empty()) {
    Understood("Host directory:", settings.xpDir);
    ShowLogFile(settings, problems);
    CheckTimeZone(settings, problems);
    ShowPathsAndTables(*run);
    CheckHostDirectory(settings.xpDir, "AUTOEXEC", "the host's import directory, for report mails", problems);
    CheckHostDirectory(settings.xpDir, "BAD", "where faulty packets are moved", problems);
  }
  return ReportProblems(problems);
}

}  // namespace quenlix

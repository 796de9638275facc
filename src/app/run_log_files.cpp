#include "app/run_log_files.h"

#include <memory>
#include <string>

#include "base/run_log.h"
#include "base/text_utils.h"
#include "config/run.h"
#include "platform/files.h"

namespace quenlix {

namespace {

// The run log is written a line at a time; a small buffer is plenty and
// keeps the run's memory flat.
constexpr std::size_t kLogBufferSize = 4096;

// Opens the file for the log (appended to, created when missing; fresh:
// created anew) and returns it, or null when that does not work. The log is
// a name of our own like the error list: a symbolic link in its place is
// refused (the console names it), or the next run would append to, or
// empty, whatever file the link points to.
std::unique_ptr<platform::OutputFile> OpenLogFile(const std::string& path, bool fresh) {
  auto file = std::make_unique<platform::OutputFile>(kLogBufferSize);
  const int code = fresh ? file->createNoFollow(path) : file->openAppendNoFollow(path);
  if (code == 0) return file;
  return nullptr;
}

void WriteRunHeader(Run& run) {
  const platform::DateTime& start = run.settings.start;
  std::string line = "\r\n\r\n---------- Date: ";
  line += ZeroPadded(static_cast<std::uint32_t>(start.day), 2).view();
  line += '.';
  line += ZeroPadded(static_cast<std::uint32_t>(start.month), 2).view();
  line += '.';
  line += ZeroPadded(static_cast<std::uint32_t>(start.year), 4).view();
  line += "  Time: ";
  line += ZeroPadded(static_cast<std::uint32_t>(start.hour), 2).view();
  line += ':';
  line += ZeroPadded(static_cast<std::uint32_t>(start.minute), 2).view();
  line += ':';
  line += ZeroPadded(static_cast<std::uint32_t>(start.second), 2).view();
  LogLine(run.log, LogClass::Normal, line);
}

void WritePathListing(Run& run) {
  LogLine(run.log, LogClass::All, "");
  LogLine(run.log, LogClass::All, "Pfaddefinitionen:");
  for (const PathDefinition& definition : run.settings.paths) {
    LogText(run.log, LogClass::All, definition.pattern.view());
    LogText(run.log, LogClass::All, " -> ");
    LogLine(run.log, LogClass::All, definition.boardPath.view());
  }
  LogLine(run.log, LogClass::All, "");
}

}  // namespace

// The host writes LOGDIR with its final separator; one without it gives a
// name like LOGQUENLIX.LOG, as the host's own tools do.
std::string NormalLogPath(const Settings& settings) {
  std::string path = platform::NormalizeSeparators(settings.logDir) + "QUENLIX.LOG";
  return platform::FindNameIgnoringCase(platform::DirectoryPart(path), platform::NamePart(path));
}

void OpenRunLog(Run& run) {
  const Settings& settings = run.settings;
  run.log.level = settings.logLevel;
  if (settings.logLevel == kLogOff) return;
  if (settings.testMode) {
    run.log.file = OpenLogFile(platform::FindNameIgnoringCase(settings.programDir, "QUENLIX.TMP"), true);
  } else {
    run.log.file = OpenLogFile(NormalLogPath(settings), false);
  }
  if (!run.log.isOpen()) return;
  WriteRunHeader(run);
  WritePathListing(run);
}

void CloseRunLog(Run& run) {
  if (!run.log.isOpen()) return;
  // A run log that cannot be written is not worth stopping a run for, but
  // the user must learn that its section is missing: once, on the console
  // (the log is closed by then), however many lines were lost.
  const int code = run.log.file->close();
  const std::string path = run.log.file->path();
  run.log.file.reset();
  if (code != 0) ReportFileError(run.log, "Kann " + path + " nicht schreiben", code);
}

}  // namespace quenlix

/*
 * Lines pass the level check in Admits before they reach the log file; ReportFileError writes to
 * the console first, so its message appears there even when the log is closed.
 */
#include "base/run_log.h"

#include <string>

#include "base/text_utils.h"
#include "platform/console.h"
#include "platform/files.h"

namespace quenlix {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Level 1 admits Normal alone, level 2 both classes. The isOpen test also guards the callers' use
// of log.file.
bool Admits(const RunLog& log, LogClass lineClass) { return log.isOpen() && log.level >= static_cast<int>(lineClass); }

}  // namespace

void LogLine(RunLog& log, LogClass lineClass, std::string_view text) {
  if (!Admits(log, lineClass)) return;
  log.file->write(text);
  log.file->write(kLineEnd);
}

void LogText(RunLog& log, LogClass lineClass, std::string_view text) {
  if (!Admits(log, lineClass)) return;
  log.file->write(text);
}

void ReportFileError(RunLog& log, std::string_view firstLine, int code) {
  std::string second = "Fehlercode: ";
  second += IntToText(code).view();
  const std::string first = platform::ShownName(firstLine);
  platform::ConsoleLine(first);
  platform::ConsoleLine(second);
  LogLine(log, LogClass::Normal, first);
  LogLine(log, LogClass::Normal, second);
}

}  // namespace quenlix

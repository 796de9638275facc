#include "base/run_log.h"

#include <string>

#include "base/text_utils.h"
#include "platform/console.h"
#include "platform/files.h"

namespace quenlix {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool Admits(const RunLog& log, LogClass lineClass) { return log.isOpen() && log.level >= static_cast<int>(lineClass); }

}  // namespace

// A console line ends in LF, as lines at a POSIX shell do; a CR LF inside a
// text (a constant that brings its own empty line) becomes one as well.
// Files keep their CR LF.
void ConsoleLine(std::string_view text) {
  for (std::size_t end = text.find(kLineEnd); end != std::string_view::npos; end = text.find(kLineEnd)) {
    platform::ConsoleWrite(text.substr(0, end));
    platform::ConsoleWrite("\n");
    text.remove_prefix(end + kLineEnd.size());
  }
  platform::ConsoleWrite(text);
  platform::ConsoleWrite("\n");
}

void ErrorListLine(ErrorList& errors, std::string_view text) {
  if (errors.file) {
    errors.file->write(text);
    errors.file->write(kLineEnd);
    return;
  }
  if (errors.createError == 0) return;
  RunLog none;
  RunLog& log = errors.log != nullptr ? *errors.log : none;
  if (!errors.unlisted) {
    ReportFileError(log, "Kann " + errors.path + " nicht erstellen", errors.createError);
    errors.unlisted = true;
  }
  ConsoleLine(text);
  LogLine(log, LogClass::Normal, text);
}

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
  ConsoleLine(first);
  ConsoleLine(second);
  LogLine(log, LogClass::Normal, first);
  LogLine(log, LogClass::Normal, second);
}

void StopProgram(int status) { throw FatalStop{status}; }

void StopWithFileError(RunLog& log, std::string_view firstLine, int code) {
  ReportFileError(log, firstLine, code);
  StopProgram(code);
}

void OpenTextOrStop(RunLog& log, platform::TextReader& reader, const std::string& path) {
  int code = reader.open(path);
  if (code == 0) return;
  StopWithFileError(log, "Fehler beim \231ffnen von " + path, code);
}

}  // namespace quenlix

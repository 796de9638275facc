// The run log: QUENLIX.LOG in the host's log directory, QUENLIX.TMP in the
// program directory in test mode, none at LOG OFF. It holds one dated
// section per run.
#pragma once

#include <memory>
#include <string_view>

#include "platform/files.h"

namespace quenlix {

enum class LogClass { Normal = 1, All = 2 };

struct RunLog {
  std::unique_ptr<platform::OutputFile> file;  // null while not open
  int level = 0;                               // LOG level at opening
  bool isOpen() const { return file != nullptr; }
};

// Appends text and CR LF when the log is open and its level admits the class.
void LogLine(RunLog& log, LogClass lineClass, std::string_view text);
// Appends text without a line end (for lines built from pieces).
void LogText(RunLog& log, LogClass lineClass, std::string_view text);

// The two-line form of a failed file operation: firstLine, then
// "Fehlercode: " + code, on the console and (NORMAL or ALL) in the run log.
// firstLine is the operation and the file's name; a byte below 0x20 in it
// is shown as "_" (platform::ShownName), so no name can forge a line.
void ReportFileError(RunLog& log, std::string_view firstLine, int code);

}  // namespace quenlix

// Run log, error list, console lines and the fatal stop.
//
// The run log (QUENLIX.LOG in the host's log directory, QUENLIX.TMP in the
// program directory in test mode, none at LOG OFF) holds one dated section
// per run. The error list QUENLIX.ERR collects the mails that the -zf
// direction refused; it is created anew at every run.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace quenlix {

struct Run;

enum class LogClass { Normal = 1, All = 2 };

struct RunLog {
  std::unique_ptr<platform::OutputFile> file;  // null while not open
  int level = 0;                              // LOG level at opening
  bool isOpen() const { return file != nullptr; }
};

struct ErrorList {
  std::string path;  // program directory + QUENLIX.ERR
  std::unique_ptr<platform::OutputFile> file;
};

// Writes text and CR LF to standard output. Never fails.
void ConsoleLine(std::string_view text);

// Creates the error list anew; a failure is not reported.
void CreateErrorList(Run& run);
// Appends text and CR LF to the error list when it is open.
void ErrorListLine(Run& run, std::string_view text);
// Closes the error list. When its lines could not be written, reports
// "Kann " + path + " nicht schreiben" with the code and keeps the code for
// the exit status (RememberSurvivedError).
void CloseErrorList(Run& run);

// Opens the run log as the LOG level and test mode say, writes the dated run
// header and, at ALL, the path-definition listing. Without a log the run goes
// on silently.
void OpenRunLog(Run& run);
// Appends text and CR LF when the log is open and its level admits the class.
void LogLine(RunLog& log, LogClass lineClass, std::string_view text);
// Appends text without a line end (for lines built from pieces).
void LogText(RunLog& log, LogClass lineClass, std::string_view text);
void CloseRunLog(Run& run);

// The two-line form of a failed file operation: firstLine, then
// "Fehlercode: " + code, on the console and (NORMAL or ALL) in the run log.
void ReportFileError(Run& run, std::string_view firstLine, int code);

// Ends the program: closes the run log, shows the cursor, flushes the
// console, exits with status. Makes no error report.
[[noreturn]] void StopProgram(Run& run, int status);
// ReportFileError, then StopProgram with code as exit status.
[[noreturn]] void StopWithFileError(Run& run, std::string_view firstLine, int code);

// Opens a configuration text file or stops with "Fehler beim Öffnen von " +
// path and its error code.
void OpenTextOrStop(Run& run, platform::TextReader& reader, const std::string& path);

}  // namespace quenlix

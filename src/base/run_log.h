// Run log, error list, console lines and the fatal stop.
//
// The run log (QUENLIX.LOG in the host's log directory, QUENLIX.TMP in the
// program directory in test mode, none at LOG OFF) holds one dated section
// per run. The error list QUENLIX.ERR collects the mails that the -zf
// direction refused; it is created anew at every run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace quenlix {

enum class LogClass { Normal = 1, All = 2 };

struct RunLog {
  std::unique_ptr<platform::OutputFile> file;  // null while not open
  int level = 0;                              // LOG level at opening
  bool isOpen() const { return file != nullptr; }
};

struct ErrorList {
  std::string path;  // program directory + QUENLIX.ERR
  std::unique_ptr<platform::OutputFile> file;
  // Why the list could not be created: 0 while it was (or before it was
  // tried). Without a list a refused mail would vanish without a word, so
  // its lines go to the console and to log instead, and unlisted is set.
  int createError = 0;
  RunLog* log = nullptr;
  bool unlisted = false;
  std::uint32_t refusedMails = 0;  // blocks of refused mails, for the report
};

// A fatal stop on its way to the driver. Nothing below the driver ends the
// process: whatever finds a condition that ends the run writes what it has
// to say and throws this; the driver closes the error list and the run log,
// shows the cursor and ends the program with status. No error report is
// made after a fatal stop.
struct FatalStop {
  int status;
};

// Writes text and LF to standard output (a CR LF inside text becomes LF
// too). Never fails.
void ConsoleLine(std::string_view text);

// Appends text and CR LF to the error list when it is open. When the list
// could not be created (createError), the line is written to the console
// and as a NORMAL line to errors.log, after, at the first such line,
// "Kann " + path + " nicht erstellen" and its error code; unlisted is set.
void ErrorListLine(ErrorList& errors, std::string_view text);

// Appends text and CR LF when the log is open and its level admits the class.
void LogLine(RunLog& log, LogClass lineClass, std::string_view text);
// Appends text without a line end (for lines built from pieces).
void LogText(RunLog& log, LogClass lineClass, std::string_view text);

// The two-line form of a failed file operation: firstLine, then
// "Fehlercode: " + code, on the console and (NORMAL or ALL) in the run log.
// firstLine is the operation and the file's name; a byte below 0x20 in it
// is shown as "_" (platform::ShownName), so no name can forge a line.
void ReportFileError(RunLog& log, std::string_view firstLine, int code);

// Ends the run with status: throws FatalStop for the driver.
[[noreturn]] void StopProgram(int status);
// ReportFileError, then StopProgram with code as exit status.
[[noreturn]] void StopWithFileError(RunLog& log, std::string_view firstLine, int code);

// Opens a configuration text file or stops with "Fehler beim Öffnen von " +
// path and its error code.
void OpenTextOrStop(RunLog& log, platform::TextReader& reader, const std::string& path);

}  // namespace quenlix

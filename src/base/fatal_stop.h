// The fatal stop: how a condition that ends the run reaches the driver.
//
// Nothing below the driver ends the process: whatever finds such a condition
// writes what it has to say and throws FatalStop; the driver closes the
// error list and the run log, shows the cursor and ends the program with
// status. No error report is made after a fatal stop.
#pragma once

#include <string>
#include <string_view>

#include "base/run_log.h"
#include "platform/files.h"

namespace quenlix {

// A fatal stop on its way to the driver.
struct FatalStop {
  int status;
};

// Ends the run with status: throws FatalStop for the driver.
[[noreturn]] void StopProgram(int status);
// ReportFileError, then StopProgram with code as exit status.
[[noreturn]] void StopWithFileError(RunLog& log, std::string_view firstLine, int code);

// Opens a configuration text file or stops with "Fehler beim Öffnen von " +
// path and its error code.
void OpenTextOrStop(RunLog& log, platform::TextReader& reader, const std::string& path);

}  // namespace quenlix

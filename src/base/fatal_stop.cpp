/*
 * Each way out on failure ends in StopProgram's throw, so callers go on only after success.
 */
#include "base/fatal_stop.h"

#include <string>

#include "base/run_log.h"
#include "platform/files.h"

namespace quenlix {

void StopProgram(int status) { throw FatalStop{status}; }

void StopWithFileError(RunLog& log, std::string_view firstLine, int code) {
  ReportFileError(log, firstLine, code);
  StopProgram(code);
}

void OpenTextOrStop(RunLog& log, platform::TextReader& reader, const std::string& path) {
  int code = reader.open(path);
  if (code == 0) return;
  // Octal \231 is Ö in code page 437; a hex escape would swallow the following f.
  StopWithFileError(log, "Fehler beim \231ffnen von " + path, code);
}

}  // namespace quenlix

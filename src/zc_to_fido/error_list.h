// The error list QUENLIX.ERR in the program directory: the mails that the
// -zf direction refused, a block of lines each. It is created anew at every
// run, of either direction, so that the report made after the run
// (zc_to_fido/error_report.h) names this run's refused mails only. The
// list's record (ErrorList) is part of the run-wide record in config/run.h.
#pragma once

#include <string_view>

namespace quenlix {
struct ErrorList;
struct Run;

// Creates the error list anew, refusing a symbolic link in its place. A
// failure is not reported here; its error code is kept (ErrorList::
// createError), and a mail refused later is named on the console and in
// the run log instead (ErrorListLine).
void CreateErrorList(Run& run);
// Closes the error list. When its lines could not be written, reports
// "Kann " + path + " nicht schreiben" with the code and keeps the code for
// the exit status (RememberSurvivedError); when a refused mail found no
// list, keeps the code of the failed creation the same way.
void CloseErrorList(Run& run);

// Appends text and CR LF to the error list when it is open. When the list
// could not be created (createError), the line is written to the console
// and as a NORMAL line to errors.log, after, at the first such line,
// "Kann " + path + " nicht erstellen" and its error code; unlisted is set.
void ErrorListLine(ErrorList& errors, std::string_view text);

}  // namespace quenlix

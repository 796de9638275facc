// Opening and closing the run log and the error list where the settings put
// them: QUENLIX.LOG in the host's LOGDIR, QUENLIX.TMP in the program
// directory in test mode, none at LOG OFF; QUENLIX.ERR in the program
// directory, created anew at every run.
#pragma once

#include <string>

namespace quenlix {
struct Run;
struct Settings;

// The log file of a normal run: the host's LOGDIR followed directly by
// QUENLIX.LOG (found in any case).
std::string NormalLogPath(const Settings& settings);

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

// Opens the run log as the LOG level and test mode say, writes the dated run
// header and, at ALL, the path-definition listing. Without a log the run goes
// on silently; a symbolic link in place of QUENLIX.LOG or QUENLIX.TMP is
// refused (error 5, "Symbolischer Link abgewiesen: <name>" on the console)
// and the run goes on without a log.
void OpenRunLog(Run& run);
// Closes the run log. A log whose lines could not all be written gives
// "Kann " + path + " nicht schreiben" and its code on the console, once; the
// exit status stays as it is.
void CloseRunLog(Run& run);

}  // namespace quenlix

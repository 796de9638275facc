// Opening and closing the run log where the settings put it: QUENLIX.LOG in
// the host's LOGDIR, QUENLIX.TMP in the program directory in test mode, none
// at LOG OFF.
#pragma once

#include <string>

namespace quenlix {
struct Run;
struct Settings;

// The log file of a normal run: the host's LOGDIR followed directly by
// QUENLIX.LOG (found in any case).
std::string NormalLogPath(const Settings& settings);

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

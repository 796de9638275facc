// The host's import directory AUTOEXEC: the import buffer QUENLIX.ZER that
// the host imports mail from, the box list QUENLIX.BAK that decides when the
// buffer is emptied, and EDATUM.CTD, the empty file that tells the host that
// the buffer has new mail.
//
// The box list holds one receiver address text (the ToAdr of a -zf run) per
// line. The host empties the import buffer itself once it has imported it;
// a -zf run to a box that the list already names means that this has
// happened, so the buffer and the list start again.
#pragma once

#include <string>

#include "config/settings.h"

namespace quenlix {
struct RunLog;

// XPDIR + AUTOEXEC/QUENLIX.ZER, or AUTOEXEC/QUENLIX.TMP with testName (the
// distribution copies of test mode). An existing spelling that differs in
// case is the one named.
std::string ImportBufferPath(const Settings& settings, bool testName = false);
// XPDIR + AUTOEXEC/QUENLIX.BAK.
std::string BoxListPath(const Settings& settings);
// XPDIR + AUTOEXEC/EDATUM.CTD.
std::string ImportMarkPath(const Settings& settings);

// Creates EDATUM.CTD empty (replacing an existing one) after an append to
// the import buffer. Returns 0 or the DOS error.
int MarkImportBufferFilled(const Settings& settings);

// Start of a -zf run, before the buffer run. When the box list names ToAdr
// (a line equal to it, case counting; lines are read with 32 characters at
// most), the box list and the import buffer are deleted and the list starts
// again empty; a deletion that fails for another reason than a missing file
// shows "Probleme beim Löschen von AUTOEXEC\QUENLIX.*" on the screen and in
// the run log (NORMAL). Then ToAdr is appended to the box list as a line.
// Appending never damages the lines already there. The import directory is
// locked meanwhile, as for the appends to the buffer (base/
// replacing_append.h), so a mail that another run is putting into the
// buffer is not deleted half-way. Never stops the run.
void ClearImportBuffer(const Settings& settings, RunLog& log);

}  // namespace quenlix

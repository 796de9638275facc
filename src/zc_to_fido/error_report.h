// The report mail made from the error list: after every run, the mails that
// the -zf direction refused reach the user as one mail in the host's import
// buffer AUTOEXEC/QUENLIX.ZER.
#pragma once

#include <string>

#include "base/text.h"

namespace quenlix {
struct Run;

// The run's start time (taken once from the system clock before any file
// was read) as the report's EDA value: shifted from the TIMEZONE zone to
// universal time, followed by the TIMEZONE text: 24 December 1997 18:30:00
// with W+1 gives 19971224173000W+1; a zone with minutes shifts by them too
// (W+5:30). A zone text without an offset shifts by 0. ZConnectDate
// (base/date_shift.h) does the same for any local time.
FieldText ZConnectNow(const Run& run);

// Called at the very end of every run, after the error list and the run log
// are closed; never after a fatal stop. When the error list at errorListPath
// holds at least one byte, appends one mail to AUTOEXEC/QUENLIX.ZER (also in
// test mode): EMP ReportReceiver, ABS QUENLIX, BET "Fehler bei
// Konvertierung", EDA ZConnectNow, an empty ROT, MID "QUENLIX_internal " and
// the run's time as eight hex digits, MAILER, LEN the list's size, and the
// list's bytes as the body. Then the list is deleted and EDATUM.CTD created.
//
// The import buffer holds the whole mail or nothing of it, whatever stops
// the run (base/replacing_append.h), and EDATUM.CTD is made only behind a
// whole mail. The list is never lost: when the mail cannot be written, the
// import buffer stays as it was, the console shows "Kann <buffer> nicht
// schreiben" and "Fehlercode: <code>" (an unreadable list: "Fehler beim
// Lesen von <list>"), the list is kept as QUENLIX.ER1 in the program
// directory (appended to an older one), out of the next run's way, and the
// code becomes the exit status (RememberSurvivedError), so that the host
// keeps the buffer whose refused mails were not reported. A mark that
// cannot be made is named the same way and gives its code as well.
void WriteErrorReport(Run& run, const std::string& errorListPath);

}  // namespace quenlix

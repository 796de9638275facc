// Distribution lists of the host (VERTEIL.DAT) and the copies of
// distribution mails for the host's import buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "config/settings.h"
#include "formats/header_line_table.h"
#include "formats/input_block.h"

namespace quenlix {
struct RunLog;

// Called once per ZConnect message, after its header is complete and before
// the first converter call. Clears listExpanded; when the first line that
// begins with "EMP:" names a list ("[name]", possibly followed by "@box"),
// logs "Bearbeite Verteiler [name]" and looks the list up in XPDIR
// VERTEIL.DAT (its line begins with "[name]", case not counting). When found,
// that EMP line is replaced by one "EMP: <member>" line per member line up to
// the first empty line or the end of the file, in file order, each member
// logged (NORMAL), and listExpanded is set. Returns false when a list was
// named but VERTEIL.DAT or the list is missing (logged; the converter then
// skips the mail), true otherwise.
bool ExpandDistributionList(const Settings& settings, RunLog& log, HeaderLineTable& table, bool& listExpanded);

// Called by the converter at the end of each call while a list was expanded
// and CREATEZER is on: appends a copy of the mail for the receiver of this
// call (the last marked EMP line of table, written first as EMP again) to
// the host's import buffer AUTOEXEC/QUENLIX.ZER (QUENLIX.TMP in test mode),
// with the other header lines but the receivers, LEN the text length, MID
// messageId, and X-XP-ARC: (personal) or X-XP-FTO: Alle (board). The text
// is the textLength bytes of message from offset 34, passed through
// MAIL.TMP in the program directory. Then EDATUM.CTD is created. A copy that
// cannot be written leaves the import buffer as it was and is reported on
// the console and in the run log ("Kann <file> nicht schreiben",
// "Fehlercode: <code>"); the run goes on.
void WriteDistributionMail(const Settings& settings, RunLog& log, const MessageBuffer& message,
                           const HeaderLineTable& table, std::string_view messageId, std::uint32_t textLength);

}  // namespace quenlix

// Distribution lists of the host (VERTEIL.DAT) and the copies of
// distribution mails for the host's import buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "zc_to_fido/header_line_table.h"

namespace quenlix {
struct Run;

// Called once per ZConnect message, after its header is complete and before
// the first converter call. Clears listExpanded; when the first EMP line names
// a list ("[name]") that VERTEIL.DAT holds, replaces that line by one EMP line
// per member, in file order, and sets listExpanded. Returns false when a list
// was named but could not be expanded (the converter then skips the mail).
bool ExpandDistributionList(Run& run, HeaderLineTable& table, bool& listExpanded);

// Called by the converter at the end of each call while a list was expanded
// and CREATEZER is on: appends a copy of the mail for the receiver of this
// call (the last marked EMP line of table) to the host's import buffer. The
// text is the textLength bytes of run.message from offset 34; messageId is the
// identifier of the message. A copy that cannot be written is lost without a
// message.
void WriteDistributionMail(Run& run, const HeaderLineTable& table, std::string_view messageId,
                           std::uint32_t textLength);

}  // namespace quenlix

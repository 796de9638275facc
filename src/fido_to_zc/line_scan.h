// Area, kind and the one scan over the lines of a message text.
#pragma once

#include "config/settings.h"
#include "fido_to_zc/message_fields.h"

namespace quenlix {

// Stage 3: the AREA line at firstLine gives area (upper case, trimmed) and
// netmail.
void FindArea(MessageFields& fields, const MessageLines& lines);

// Stage 4: reads every line once: the gateway FROM: line, the captured
// kludges, origin, tearline and PGP armour lines, SEEN-BY, and the keep
// decision of each line by KLUDGE, VIA and SEEN-BY. Sums bodyLength.
void ScanMessageLines(const Settings& settings, MessageFields& fields, MessageLines& lines);

// Stage 5: the address part of msgId into msgIdAddress.
void FindMsgIdAddress(MessageFields& fields);

// Stage 7: attribute names, PGPC and PGPS into fidoFlags; CRA sets crash.
void MakeFidoFlags(MessageFields& fields);

}  // namespace quenlix

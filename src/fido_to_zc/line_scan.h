// Area, kind and the one scan over the lines of a message text, and the two
// small steps that work on what the scan found. What kind a line is comes
// from formats/text_line_kinds.h; what becomes of it is decided here.
#pragma once

#include <string_view>

#include "config/settings.h"
#include "fido_to_zc/message_fields.h"

namespace quenlix {

// The AREA line at firstLine (upper case, leading and trailing
// blanks removed; "AREA:" or 0x01 "AREA:") gives area; netmail is set when
// there is none.
void FindArea(MessageFields& fields, const MessageLines& lines);

// Reads one Via kludge line of a netmail (the whole line, 0x01 included) into
// the route and the Via addresses. The scan calls it in line order, so that
// PATH values and Via systems reach the route in the order of the text.
using ViaLineReader = void (*)(MessageFields& fields, std::string_view line);

// Reads every line once, in order: the gateway FROM: line, the captured
// kludges (a later one overwrites; PATH adds to route), confused
// kludges ("konfuser Kludge, " with the MARKERROR mask), origin, tearline and
// PGP armour lines, SEEN-BY, and the keep decision of each line by KLUDGE,
// VIA and SEEN-BY. Sets keepInBody of every line and sums bodyLength (line
// length + 2 for its CR LF). readVia, when given, gets every Via kludge of a
// netmail. Never copies a line.
void ScanMessageLines(const Settings& settings, MessageFields& fields, MessageLines& lines,
                      ViaLineReader readVia = nullptr);

// After the scan: the address part of msgId (up to its first blank or "@",
// only when it holds ":" and "/", without a trailing ".0") into
// msgIdAddress.
void FindMsgIdAddress(MessageFields& fields);

// After the scan, which found the FLAGS value and the armour lines: the
// names of the attribute bits, then PGPC and PGPS for complete armour,
// appended to the FLAGS value in fidoFlags; one leading and one trailing
// blank removed. The CRA bit sets crash.
void MakeFidoFlags(MessageFields& fields);

}  // namespace quenlix

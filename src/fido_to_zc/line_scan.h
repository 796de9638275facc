// Area, kind and the one scan over the lines of a message text, and the two
// small steps that work on what the scan found.
#pragma once

#include <cstddef>
#include <string_view>

#include "config/settings.h"
#include "fido_to_zc/message_fields.h"

namespace quenlix {

// Kludge lines are looked at over their first 256 bytes; keyword and value
// are kept to 80 bytes each.
inline constexpr std::size_t kKludgeLineLimit = 256;
inline constexpr std::size_t kKludgePartLimit = 80;

// A keyword or value of a kludge line, at most 80 bytes; no more of it is
// filled than it holds (every kludge line of a message passes through).
struct KludgePart {
  char bytes[kKludgePartLimit];
  std::size_t size = 0;
  std::string_view view() const { return std::string_view(bytes, size); }
};

// The keyword of a kludge line (0x01 included) in upper case, without a
// trailing ":", in upper; head is the line's first 256 bytes, blank the
// place of its first blank.
std::string_view KludgeKeyword(std::string_view head, std::size_t blank, KludgePart& upper);

// The value behind the first blank. A kludge split over LF (some editors
// wrap long lines) keeps its value in one piece, put together in joined.
std::string_view KludgeValue(std::string_view head, std::size_t blank, KludgePart& joined);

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

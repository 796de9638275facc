// Via kludges of a netmail: each names one system the mail passed through
// ("\x01Via 2:240/5 @19970415.120000 SomeMail"). Their addresses become the
// route of the ZConnect message in the short form of PATH lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "fido_to_zc/message_fields.h"

namespace quenlix {

// Reads the address of a Via line: the zone:net/node around its first ":",
// without zone and point. Sets netNode (pointing into line) to "net/node"
// and the two numbers. Returns false, leaving the outputs alone, when the
// line has no ":" or its net or node is not a number.
bool ReadViaAddress(std::string_view line, std::string_view& netNode, std::uint16_t& net, std::uint16_t& node);

// Called by the scan for every Via kludge of a netmail. Counts the line in
// viaCount, keeps the net/node of the first four in viaAddresses and adds
// the system to route: "net/node " when the net changes, "node " when only
// the node does, nothing for a repeated system. A line without a readable
// address changes nothing.
void ParseViaLine(MessageFields& fields, std::string_view line);

}  // namespace quenlix

// Via kludges of a netmail: each names one system the mail passed through
// ("\x01Via 2:240/5 @19970415.120000 SomeMail"). Their addresses become the
// route of the ZConnect message in the short form of PATH lines.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "run/text.h"

namespace quenlix {

// What the Via lines of one message have left so far.
struct ViaTrail {
  int viaCount = 0;                         // Via lines with a readable address
  std::array<Text<11>, 4> viaAddresses;     // net/node of the first four
  std::uint16_t lastViaNet = 0;             // address of the previous one
  std::uint16_t lastViaNode = 0;
};

// Reads the address of a Via line: the zone:net/node in front of and behind
// its first ":", without zone and point. Sets netNode to "net/node" and the
// two numbers; netNode points into line. Returns false (and leaves the
// outputs alone) when the line has no ":" or its net or node is not a number.
bool ReadViaAddress(std::string_view line, std::string_view& netNode, std::uint16_t& net,
                    std::uint16_t& node);

// Adds the system of one Via line to the trail and to the route: "net/node "
// when the net changes, "node " when only the node does, nothing for a
// repeated system. A line without a readable address changes nothing.
void ParseViaLine(std::string_view line, ViaTrail& via, Text<255>& route);

}  // namespace quenlix

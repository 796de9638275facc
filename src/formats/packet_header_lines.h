// The lines that describe a packet header: the block on the text screen for
// a packet being read, and the same facts in the run log (also for the
// packet the -zf direction creates).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "formats/packet_header.h"
#include "formats/product_names.h"

namespace quenlix {
struct RunLog;

// The name right-aligned in 12 characters; a longer name stays whole. A
// packet's name is chosen by the remote side: a byte below 0x20 in it is
// shown as "_".
std::string PacketNameField(std::string_view name);

// "From " sender " to " receiver, with the points of the kind's view: for
// 2.2 each address followed by "@" and its domain ("@unknown" when empty);
// for 2+ and StoneAge " (AuxNet n)" after the sender when auxNet is not 0.
std::string PacketAddressLine(const PacketHeader& header, PacketKind kind);

// dd.mm.yyyy (the month word counts from 0) and hh:mm:ss of a 2+ or
// StoneAge header.
std::string PacketDateText(const PacketHeader& header);
std::string PacketTimeText(const PacketHeader& header);

// The product code in four lower-case hex digits, "=" and its name when
// ProductNames has one.
std::string PacketProductText(const PacketHeader& header, PacketKind kind, const ProductNames& productNames);

// The run-log lines of a header: three for 2.2, four for 2+ and StoneAge.
// Returns how many of lines it filled.
std::size_t PacketHeaderLogLines(const PacketHeader& header, std::string_view name, std::string_view boardPath,
                                 const ProductNames& productNames, std::array<std::string, 4>& lines);

// Writes the header lines to the run log (class NORMAL), with the board
// path and product names given. name is written as PacketNameField shows it.
void LogPacketHeader(RunLog& log, const PacketHeader& header, std::string_view name, std::string_view boardPath,
                     const ProductNames& productNames);

// Shows the header block on rows 6 to 9 of the text screen (nothing when the
// output is no terminal), then logs it under the file name of path.
void ShowPacketHeader(RunLog& log, const PacketHeader& header, std::string_view path, std::string_view boardPath,
                      const ProductNames& productNames);

}  // namespace quenlix

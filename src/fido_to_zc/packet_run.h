// The packet conversion run of direction -fz: one packet file at a time.
#pragma once

#include <cstdint>
#include <string>

#include "fido_to_zc/message_fields.h"
#include "fido_to_zc/packet_run_areas.h"
#include "platform/files.h"

namespace quenlix {
struct Run;

// What the run hands each packed message of type 2 to: areas.message holds the
// message as read (the fixed part, the four header texts and the text as
// far as it fits), bufferBytes is its write index minus 2, textLength the
// bytes of the text without its zero byte (negative when the packet ended
// inside the header texts), overflowed that the text did not fit and is to
// be read again from the packet through areas.input (textBlockOffset,
// textStart). The packet file is open during the call; areas.input must stand
// where it stood before the call when it returns. False ends the packet's
// message loop.
using MessageConverter = bool (*)(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, MessageLines& lines,
                                  std::uint32_t bufferBytes, std::int32_t textLength, bool overflowed);

// Converts every message of the packet at path into the ZConnect output with
// ConvertFidoMessage, and returns the packet's message count. A packet with
// a wrong version, or shorter than its header, is moved into the BAD
// directory of the host (left in place in test mode); a packet that cannot
// be opened or read is reported, converts nothing from the fault on, and
// leaves its error code for the exit status (RememberSurvivedError). Sets
// the run's board
// path and packet addresses, and the packet header the converter reads.
// A failed write shows in zconnect's error; the messages are split into the
// run's line table (areas.lines), which the converter is handed.
std::uint32_t ConvertPacket(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, const std::string& path);

// ConvertPacket with another message converter (tests watch what the run
// hands over through it).
std::uint32_t ConvertPacketWith(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect,
                                const std::string& path, MessageConverter convert);

}  // namespace quenlix

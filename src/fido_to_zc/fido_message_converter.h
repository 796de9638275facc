// The Fido-to-ZConnect converter: one packed message of the packet being read
// becomes one ZConnect message in the output buffer.
#pragma once

#include <cstdint>

#include "fido_to_zc/message_fields.h"
#include "fido_to_zc/packet_run_areas.h"
#include "platform/files.h"

namespace quenlix {
struct Run;

// Converts the packed message in areas.message. bufferBytes counts the bytes
// the buffer holds behind the messageType word; textLength the message
// text's bytes in the packet without its zero byte (negative when the packet
// ended inside the header texts); overflowed says the text did not fit and
// is read again from the packet through areas.input (textBlockOffset,
// textStart). Appends one message to zconnect, or nothing for a message
// that ended early or was dropped on request. lines is a work area of some
// 320 KB (reserve it once, not per message); the call changes the text in
// areas.message in place. Returns false only when the output is in error
// (a write failed; the caller ends the run with the two-line fatal form):
// converting more messages would gain nothing. For an overflowed text it
// leaves areas.input where the packet run's text scan had left it.
bool ConvertFidoMessage(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, MessageLines& lines,
                        std::uint32_t bufferBytes, std::int32_t textLength, bool overflowed);

}  // namespace quenlix

// The ZConnect-to-Fido message converter: one ZConnect message, one receiver
// per call, one packed message per call appended to the packet.
#pragma once

#include "formats/header_line_table.h"
#include "zc_to_fido/buffer_run_areas.h"

namespace quenlix {
struct Run;
struct BufferConversion;

// Converts the ZConnect message whose header stands in table for the first
// EMP line not yet handled, and marks that line (second character
// kConsumedReceiverMark).
//
// On entry (set up by ConvertBuffer):
//  - areas.input is the ZConnect buffer; areas.input.position stands on the byte
//    behind the CR of the empty line that ends the header (in a well-formed
//    buffer the LF of that CR LF); areas.input.file is the open input file.
//  - before the first call for a message: areas.input.refilled is false,
//    conversion.message has been reset (seenBefore, originFound, the list
//    flag and messageId cleared) and holds the header's HeaderBodyLength, and areas.input.textBlockOffset holds the
//    file offset of the block now in areas.input.buffer, so that a later call
//    can read that block again when the text has to be copied once more.
//  - conversion.packedMessages already counts this call (a request mail
//    takes its count back).
//  - conversion.packet is open; every byte goes through WritePacket, which
//    ends the run when the packet cannot be written.
//
// On return areas.input.position lies behind the message body (or at the end
// of the input when the body is cut short). Returns false while another
// receiver of the same message is waiting (call again), true when the
// message is done; the caller then empties table.
//
// May stop the program: a header line without a colon (StopFaultyBuffer,
// exit status 10), a packet that cannot be written. Appends at most one
// packed message; may append a block to the error list, lines to the run
// log, lines to the request file and a mail to the host's import buffer.
bool ConvertZConnectMessage(Run& run, BufferRunAreas& areas, BufferConversion& conversion, HeaderLineTable& table);

}  // namespace quenlix

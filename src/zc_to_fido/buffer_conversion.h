// The state of one -zf run: the packet being written, the counters and the
// state of the ZConnect message being converted. ConvertBuffer owns it; the
// converter and its helpers read and change it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "zc_to_fido/zconnect_fields.h"

namespace quenlix {
struct RunLog;

struct BufferConversion {
  // The packet is written in pieces of 256 KB: with writes of 32 KB the
  // kernel's share of the run was half again as large.
  platform::OutputFile packet{262144};
  std::string packetPath;
  std::string inputPath;
  std::uint32_t messagesRead = 0;  // ZConnect messages
  // Packed messages, the current call counted: the serials of later copies
  // are stepped by it, for refused and skipped receivers too, so that they
  // stay what they always were.
  std::uint32_t packedMessages = 0;
  // What the run log reports: ZConnect messages of which a packed message
  // or a request line went out, and the packed messages in the packet. A
  // refused mail, or an unexpanded list, is in neither.
  std::uint32_t messagesConverted = 0;
  std::uint32_t messagesCreated = 0;
  MessageState message;
  // What the header lines of the current message say apart from its
  // receivers, read by its first call: every call starts from a copy, so
  // that no later one splits and upper-cases every line again. With it the
  // places of the EMP lines, which every call reads (the marker of a
  // consumed receiver changes them). Kept from message to message, so a run
  // does not allocate per message.
  ZConnectFields headerFields;
  std::vector<std::uint32_t> receiverLines;
  // The text of the current message as the first call copied it (NUL, LF
  // and the joined lines done), when all of it fitted into the message
  // buffer: a later receiver takes it from here. At most one message
  // buffer; kept from message to message like the fields above.
  std::vector<std::uint8_t> keptText;
  // The Via line of personal mail (ViaLine), worked out once for the run.
  bool viaLineDone = false;
  LineText viaLine;
};

// Appends bytes to the packet. A packet that cannot be written ends the run:
// "Kann <packet> nicht schreiben" and "Fehlercode: <code>", the incomplete
// packet deleted, the code as exit status.
void WritePacket(RunLog& log, BufferConversion& conversion, const void* bytes, std::size_t size);

// Writes the end marker and closes the packet, both checked as above.
void FinishPacket(RunLog& log, BufferConversion& conversion);

// The fatal stop for a packet that could not be written (see WritePacket).
[[noreturn]] void StopPacketNotWritten(RunLog& log, BufferConversion& conversion, int code);

}  // namespace quenlix

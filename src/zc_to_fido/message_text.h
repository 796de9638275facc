// The text of a packed message made from a ZConnect mail: copied from the
// buffer into the message buffer by the text rules, then finished by the
// end rules and written to the packet behind the first part.
//
// The rules of the copy: a NUL becomes a blank, LF bytes go, a line that
// begins with 0x01 begins with "@" instead and one that begins with
// "SEEN-BY:" with "SEEN+BY:" (the old kludges of a forwarded mail are no
// kludges of this one), and with CONNECTLINES a blank in front of a CR goes
// with the CR, so that the next line goes on behind the last word. A text that would not fit goes to the
// packet in chunks while more than a block of it is still to come.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/run_log.h"
#include "config/settings.h"
#include "formats/input_block.h"
#include "formats/packet_addresses.h"
#include "zc_to_fido/buffer_conversion.h"
#include "zc_to_fido/zconnect_fields.h"

namespace quenlix {

// The text of one call as it stands in the message buffer.
struct CopiedText {
  std::size_t length = 0;         // bytes in the message buffer
  std::uint64_t written = 0;      // bytes already written to the packet in chunks
  std::uint64_t originStart = 0;  // where the last origin line found begins, over the whole text
};

// Brings the text of this call (LEN bytes from the input position, the LF
// that ends the header first) into the message buffer at text, watching
// for the origin line (conversion.message.originFound). The first call for
// a message notes where the text begins; a later one goes back there, and
// reads its block again when a later block has replaced it. When the whole
// text of a message with more receivers stayed in the message buffer, the
// first call keeps its copy, and later calls take it from there instead:
// the same bytes without converting them again. Chunks of a long text go
// to the packet unless f.skip is set. Leaves the input position behind the
// text (or at the end of the input).
CopiedText TakeText(const Settings& settings, RunLog& log, InputBlock& input, BufferConversion& conversion,
                    const ZConnectFields& f, std::uint8_t* text);

// The end rules on this call's copy of the text, then the text, the
// trailer and the zero byte to the packet. Returns the length of the
// finished text, which stays at text with a zero byte behind it.
std::size_t WriteFinishedText(const Settings& settings, RunLog& log, const PacketAddresses& addresses,
                              BufferConversion& conversion, const ZConnectFields& f, const CopiedText& copied,
                              std::uint8_t* text);

}  // namespace quenlix

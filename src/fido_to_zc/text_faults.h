// The split of a message text as the converter takes it: the lines, and
// the faults of its bytes recorded in the message's fields.
#pragma once

#include <cstdint>

#include "fido_to_zc/message_fields.h"

namespace quenlix {

// Splits the text (SplitTextLines), sets firstLine and lineCount, and
// records "1. Zeile ist leer!, " for a text that begins with an empty line
// and the byte faults (RecordByteFaults) with markMask.
void SplitMessageLines(MessageFields& fields, MessageLines& lines, std::uint32_t textOffset, std::uint32_t textBytes,
                       std::uint8_t markMask);

// Records what a text's bytes were found to hold, each once per message:
// the error "Null-Bytes, " for a zero byte with a text byte behind it, the
// keyword "Ascii-Codes unter 32" for a control byte, with markMask. The
// split records the lines' faults so; the middle of a long text, which is
// not split, adds its own.
void RecordByteFaults(MessageFields& fields, bool zeroInside, bool controlSeen, std::uint8_t markMask);

}  // namespace quenlix

// Splitting a message text into lines, in place.
#pragma once

#include <cstdint>

#include "fido_to_zc/message_fields.h"

namespace quenlix {

// The bytes below 0x20 the split reports as "Ascii-Codes unter 32": all but
// the zero byte, the kludge mark 0x01, TAB, LF and CR, which a text holds
// for a reason. The middle of a long text, which is not split, is judged
// by the same rule.
inline bool IsControlByte(std::uint8_t b) {
  return (b >= 0x02 && b <= 0x08) || b == 0x0B || b == 0x0C || (b >= 0x0E && b <= 0x1F);
}

// Walks the textBytes bytes at lines.text + textOffset once. CR
// ends a line and becomes a zero byte; a zero byte becomes 0xA7; LF and zero
// bytes at a line start are skipped. A text behind the last CR (or a text
// without any CR) is a line of its own, without the zero bytes that pad its
// end, so that no text is lost. Fills lines, firstLine and lineCount, and
// records "1. Zeile ist leer!, ", "Null-Bytes, " and the keyword
// "Ascii-Codes unter 32" with markMask.
void SplitMessageLines(MessageFields& fields, MessageLines& lines, std::uint32_t textOffset,
                       std::uint32_t textBytes, std::uint8_t markMask);

// Records what a text's bytes were found to hold, each once per message:
// the error "Null-Bytes, " for a zero byte with a text byte behind it, the
// keyword "Ascii-Codes unter 32" for a control byte, with markMask. The
// split records the lines' faults so; the middle of a long text, which is
// not split, adds its own.
void RecordByteFaults(MessageFields& fields, bool zeroInside, bool controlSeen, std::uint8_t markMask);

}  // namespace quenlix

// Splitting a message text into lines, in place.
#pragma once

#include <cstdint>

#include "fido_to_zc/message_fields.h"

namespace quenlix {

// Walks the textBytes bytes at lines.text + textOffset once. CR
// ends a line and becomes a zero byte; a zero byte becomes 0xA7; LF and zero
// bytes at a line start are skipped. A text behind the last CR (or a text
// without any CR) is a line of its own, without the zero bytes that pad its
// end, so that no text is lost. Fills lines, firstLine and lineCount, and
// records "1. Zeile ist leer!, ", "Null-Bytes, " and the keyword
// "Ascii-Codes unter 32" with markMask.
void SplitMessageLines(MessageFields& fields, MessageLines& lines, std::uint32_t textOffset,
                       std::uint32_t textBytes, std::uint8_t markMask);

}  // namespace quenlix

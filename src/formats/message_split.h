// Splitting a message text into lines, in place.
#pragma once

#include <cstdint>

#include "formats/message_lines.h"

namespace quenlix {

// The bytes below 0x20 a text holds for no reason: all but the zero byte,
// the kludge mark 0x01, TAB, LF and CR. The middle of a long text, which is
// not split, is judged by the same rule.
inline bool IsControlByte(std::uint8_t b) {
  return (b >= 0x02 && b <= 0x08) || b == 0x0B || b == 0x0C || (b >= 0x0E && b <= 0x1F);
}

// What the split found in a text besides its lines.
struct TextSplit {
  std::uint32_t firstLine = 1;  // 2 when the text begins with an empty line (a CR)
  bool zeroInside = false;      // a zero byte with a text byte behind it
  bool controlSeen = false;     // a control byte (IsControlByte)
};

// Walks the textBytes bytes at lines.text + textOffset once. CR
// ends a line and becomes a zero byte; a zero byte becomes 0xA7; LF and zero
// bytes at a line start are skipped. A text behind the last CR (or a text
// without any CR) is a line of its own, without the zero bytes that pad its
// end, so that no text is lost. Fills lines (count and the slots from 1 on,
// with an end marker behind the last). lines.text is the bytes of a
// MessageBuffer: the split may read the buffer's bytes behind the text,
// which do not count.
TextSplit SplitTextLines(MessageLines& lines, std::uint32_t textOffset, std::uint32_t textBytes);

}  // namespace quenlix

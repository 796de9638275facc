// The line table of one message text: where each line stands in the text
// of a packed message, as the split leaves it (formats/message_split.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/input_block.h"

namespace quenlix {

// The line table of one message text. Slots are numbered from 1.
//
// A text that fits into the message buffer holds fewer than 64512 bytes, so
// it can never have more than 64512 lines (every line but the last is ended
// by a CR of its own). The table is sized for that worst case instead of
// the 3072 slots a DOS converter could afford: a message with thousands of
// one-character lines (real tossers produce such junk) loses no line, and
// nothing is ever joined or cut. It is a work area of the run (Run.lines),
// reserved once with the others, never per packet or per message.
struct MessageLines {
  static constexpr std::size_t kMaxLines = kInputBlockSize + 1;

  // Offsets into text of the first byte of each line, and the line's length
  // in bytes (without the zero byte that ends it). A decoded message's lines
  // may be longer than the message buffer (transliteration makes one byte
  // several), hence 32 bits.
  std::array<std::uint32_t, kMaxLines + 2> start{};
  std::array<std::uint32_t, kMaxLines + 2> length{};
  // keepInBody per line: the line is written into the ZConnect body.
  std::array<bool, kMaxLines + 2> keepInBody{};
  // MessageBuffer.bytes of the message; the decoded text once the character
  // set stage has decoded it (CharsetDecoding).
  std::uint8_t* text = nullptr;
  std::uint32_t count = 0;  // lineCount

  std::string_view line(std::uint32_t k) const {
    return std::string_view(reinterpret_cast<const char*>(text) + start[k], length[k]);
  }
  // For steps that change a line in place (character set translation).
  std::uint8_t* lineBytes(std::uint32_t k) { return text + start[k]; }
};

}  // namespace quenlix

// The one block reader of the current input file (a packet in -fz, the
// ZConnect buffer in -zf), and the message buffer. Both are work areas
// reserved once for the whole run.
#pragma once

#include <array>
#include <cstdint>

#include "platform/files.h"

namespace quenlix {

inline constexpr std::uint32_t kInputBlockSize = 64512;  // 0xFC00
inline constexpr std::uint32_t kMessageBufferSize = 65536;

struct InputBlock {
  std::array<std::uint8_t, 65536> buffer{};
  std::uint32_t count = 0;            // valid bytes; < kInputBlockSize only for the last block
  std::uint32_t position = 0;         // next byte to read
  bool refilled = false;              // set at each new block; cleared by its users
  std::uint32_t textBlockOffset = 0;  // file offset of the block where the current text began
  std::uint32_t textStart = 0;        // position at which the current text began
  platform::File* file = nullptr;     // the current input file
  int readError = 0;                  // DOS error of the last failed block read, 0 when none
};

// One packed message as read: the fixed part up to cost (14 bytes), the four
// header texts with their zero bytes, then the text, stored while the write
// index is below kInputBlockSize.
struct MessageBuffer {
  std::array<std::uint8_t, kMessageBufferSize> bytes{};
  std::uint32_t writeIndex = 0;
};

}  // namespace quenlix

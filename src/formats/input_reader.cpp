#include "formats/input_reader.h"

namespace quenlix {

void StartInput(InputBlock& input, platform::File& file) {
  input.file = &file;
  input.count = 0;
  input.position = kInputBlockSize;
  input.refilled = false;
  input.textBlockOffset = 0;
  input.textStart = 0;
  input.readError = 0;
}

void ReadNextBlock(InputBlock& input, std::uint32_t& position) {
  std::size_t got = 0;
  int error = input.file ? input.file->read(input.buffer.data(), kInputBlockSize, got) : platform::kErrBadHandle;
  if (error != 0) {
    input.readError = error;
    got = 0;
  }
  input.count = static_cast<std::uint32_t>(got);
  position = 0;
  input.refilled = true;
}

bool CopyInputCString(InputBlock& input, MessageBuffer& message) {
  // Block by block, with the indexes in locals: AdvanceInput does nothing
  // before the end of a block.
  while (input.position < input.count) {
    const std::uint8_t* block = input.buffer.data();
    const std::uint32_t count = input.count;
    std::uint32_t position = input.position;
    std::uint32_t write = message.writeIndex;
    bool ended = false;
    while (position < count) {
      const std::uint8_t byte = block[position++];
      if (write < kInputBlockSize) {
        message.bytes[write++] = (byte >= 1 && byte <= 31) ? std::uint8_t{'_'} : byte;
      }
      if (byte == 0) {
        ended = true;
        break;
      }
    }
    input.position = position;
    message.writeIndex = write;
    AdvanceInput(input, input.position);
    if (ended) return true;
  }
  return false;
}

std::uint64_t BlockFileOffset(const InputBlock& input) {
  std::uint64_t offset = 0;
  if (input.file == nullptr || input.file->position(offset) != 0) return 0;
  return offset - input.count;
}

}  // namespace quenlix

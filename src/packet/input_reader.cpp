/*
 * Reads a file block by block and copies zero-terminated strings out of it, across block borders
 * if needed. StartInput only marks the block as used up; AdvanceInput must load the first one
 * before CopyInputCString finds a byte.
 */
#include "packet/input_reader.h"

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

void AdvanceInput(InputBlock& input, std::uint32_t& position) {
  if (position < kInputBlockSize) return;
  std::size_t got = 0;
  int error = input.file ? input.file->read(input.buffer.data(), kInputBlockSize, got)
                         : platform::kErrBadHandle;
  if (error != 0) {
    input.readError = error;
    // A failed read counts as an empty block, which ends the copy loop; readError keeps the cause.
    got = 0;
  }
  input.count = static_cast<std::uint32_t>(got);
  position = 0;
  input.refilled = true;
}

bool CopyInputCString(InputBlock& input, MessageBuffer& message) {
  while (input.position < input.count) {
    std::uint8_t byte = input.buffer[input.position];
    if (message.writeIndex < kInputBlockSize) {
      message.bytes[message.writeIndex++] = (byte >= 1 && byte <= 31) ? std::uint8_t{'_'} : byte;
    }
    // A byte that no longer fits the message is still consumed, so the input ends up behind the
    // string's terminator.
    ++input.position;
    AdvanceInput(input, input.position);
    if (byte == 0) return true;
  }
  return false;
}

std::uint64_t BlockFileOffset(const InputBlock& input) {
  std::uint64_t offset = 0;
  if (input.file == nullptr || input.file->position(offset) != 0) return 0;
  // The file already stands behind the block: position 1000 with 200 bytes loaded gives 800.
  return offset - input.count;
}

}  // namespace quenlix

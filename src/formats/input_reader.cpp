#include "formats/input_reader.h"

#include <cstring>

#include "base/byte_scan.h"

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

namespace {

// Bytes 1 to 31 of a stored header text become "_"; the zero byte that ends
// it stays. The scan stops only at bytes below 0x20.
void MarkControlBytes(std::uint8_t* bytes, std::uint32_t n) {
  std::uint32_t i = 0;
  while ((i += static_cast<std::uint32_t>(FindByteBelow(bytes + i, n - i, 0x20))) < n) {
    if (bytes[i] != 0) bytes[i] = '_';
    ++i;
  }
}

}  // namespace

bool CopyInputCString(InputBlock& input, MessageBuffer& message) {
  // A block at a time: the zero byte is found with memchr, what fits is
  // copied in one piece and its control bytes marked in the copy.
  while (input.position < input.count) {
    const std::uint8_t* from = input.buffer.data() + input.position;
    const std::uint32_t available = input.count - input.position;
    const void* zero = std::memchr(from, 0, available);
    const std::uint32_t n =
        zero != nullptr ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - from) + 1 : available;
    const std::uint32_t write = message.writeIndex;
    const std::uint32_t room = write < kInputBlockSize ? kInputBlockSize - write : 0;
    const std::uint32_t take = n < room ? n : room;
    std::memcpy(message.bytes.data() + write, from, take);
    MarkControlBytes(message.bytes.data() + write, take);
    message.writeIndex = write + take;
    input.position += n;
    AdvanceInput(input, input.position);
    if (zero != nullptr) return true;
  }
  return false;
}

std::uint64_t BlockFileOffset(const InputBlock& input) {
  std::uint64_t offset = 0;
  if (input.file == nullptr || input.file->position(offset) != 0) return 0;
  return offset - input.count;
}

}  // namespace quenlix

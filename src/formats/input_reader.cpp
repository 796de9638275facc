#include "formats/input_reader.h"

#include <cstring>

#include "formats/block_copy.h"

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

// What one pass of CopyInputCString over the bytes of a block did.
struct CStringPiece {
  std::uint32_t read = 0;    // bytes of the block passed, the zero byte with them
  std::uint32_t stored = 0;  // bytes of them stored
  bool zeroFound = false;
};

// Copies from[0, available) up to and with the first zero byte, at most
// room bytes of it, bytes 1 to 31 made "_": the copy in the pass that
// looks for the end, the marking only for the rare text that has such a
// byte. Beyond room the text is only looked through for its zero byte.
// from and to have the slack of CopyBlocksToControlledZeroByte behind
// available and room: the input block and the message buffer both hold
// kInputBlockSize bytes at most in more.
CStringPiece CopyCStringPiece(std::uint8_t* to, const std::uint8_t* from, std::uint32_t available, std::uint32_t room) {
  CStringPiece piece;
  const std::uint32_t span = available < room ? available : room;
  const ZeroByteCopy copy = CopyBlocksToControlledZeroByte(to, from, span);
  piece.read = piece.stored = static_cast<std::uint32_t>(copy.copied);
  piece.zeroFound = copy.zeroFound;
  if (copy.markSeen) {
    const std::uint32_t textBytes = piece.stored - (copy.zeroFound ? 1 : 0);
    for (std::uint32_t i = 0; i < textBytes; ++i) {
      if (to[i] < 0x20) to[i] = '_';
    }
  }
  if (!copy.zeroFound && span < available) {
    const void* zero = std::memchr(from + span, 0, available - span);
    piece.zeroFound = zero != nullptr;
    piece.read =
        zero != nullptr ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - from) + 1 : available;
  }
  return piece;
}

}  // namespace

bool CopyInputCString(InputBlock& input, MessageBuffer& message) {
  // A block at a time: what fits is copied, and its control bytes marked,
  // in the pass that finds the zero byte; header texts are short, and a
  // call for each of the three steps cost more than the bytes.
  while (input.position < input.count) {
    const std::uint32_t write = message.writeIndex;
    const CStringPiece piece =
        CopyCStringPiece(message.bytes.data() + write, input.buffer.data() + input.position,
                         input.count - input.position, write < kInputBlockSize ? kInputBlockSize - write : 0);
    message.writeIndex = write + piece.stored;
    input.position += piece.read;
    AdvanceInput(input, input.position);
    if (piece.zeroFound) return true;
  }
  return false;
}

std::uint64_t BlockFileOffset(const InputBlock& input) {
  std::uint64_t offset = 0;
  if (input.file == nullptr || input.file->position(offset) != 0) return 0;
  // The file stands behind the block just read: at 64570 with count 64512 the block began at 58.
  return offset - input.count;
}

}  // namespace quenlix

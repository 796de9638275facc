#include "formats/packed_message_reader.h"

#include <cstring>

#include "base/little_endian.h"
#include "formats/input_reader.h"
#include "formats/packed_message.h"

namespace quenlix {

namespace {

constexpr std::uint8_t kSoftReturn = 0x8D;

std::uint8_t WithoutSoftReturn(std::uint8_t byte) { return byte == kSoftReturn ? 0x0D : byte; }

// A soft return in a text is a CR like any other.
void ReplaceSoftReturns(std::uint8_t* bytes, std::uint32_t n) {
  std::uint8_t* const end = bytes + n;
  while (bytes < end) {
    void* found = std::memchr(bytes, kSoftReturn, static_cast<std::size_t>(end - bytes));
    if (found == nullptr) return;
    bytes = static_cast<std::uint8_t*>(found);
    *bytes++ = 0x0D;
  }
}

// The end of a text in block[from, count): the index behind the first zero
// byte that is the last byte of the text's zero byte and the next message's
// type word 2, 0, or 0 when the block holds no such end. The two bytes
// before from are the low bytes of recent (the last three bytes of the text
// read so far); scanned counts the text's bytes before from.
//
// The zero byte of the text must be seen too: the bytes 2, 0 alone also
// stand at the end of a text whose last byte is 2, and taking them for the
// type word would cut that text and read the next message two bytes off.
// As the bytes 0, 2, 0 end in a zero byte, only zero bytes are candidates.
std::uint32_t FindTextEnd(const std::uint8_t* block, std::uint32_t from, std::uint32_t count, std::uint32_t recent,
                          std::int64_t scanned) {
  std::uint32_t search = from;
  while (search < count) {
    const void* found = std::memchr(block + search, 0, count - search);
    if (found == nullptr) return 0;
    const auto at = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(found) - block);
    std::uint32_t before = 0;  // the two bytes before the zero byte
    if (at >= from + 2) {
      before = (std::uint32_t{block[at - 2]} << 8) | block[at - 1];
    } else if (at == from + 1) {
      before = ((recent & 0xFF) << 8) | block[at - 1];
    } else {
      before = recent & 0xFFFF;
    }
    if (before == 0x0002 && scanned + (at + 1 - from) >= 3) return at + 1;
    search = at + 1;
  }
  return 0;
}

}  // namespace

void StartPackedMessages(PackedMessageWalk& walk, InputBlock& input, MessageBuffer& message) {
  walk = PackedMessageWalk{};
  input.buffer.fill(0);
  message.writeIndex = 0;
  input.position = kInputBlockSize;
  AdvanceInput(input, input.position);  // the first block, from offset 58
}

bool ReadPackedMessage(PackedMessageWalk& walk, InputBlock& input, MessageBuffer& message, PackedMessageRead& read) {
  if (walk.started) {
    // The message before is done with: the next one begins with the type
    // word its text scan read.
    PutWord(message.bytes.data(), walk.nextType);
    message.writeIndex = 2;
    walk.present = 2;
    if (input.position >= input.count) return false;
  }
  walk.started = true;
  read = PackedMessageRead{};

  // The fixed part is taken without looking at count: behind the end of a
  // packet there are only zeros or bytes of an earlier block, and the
  // header texts below stop at count.
  for (std::uint32_t i = walk.present; i < kPackedMessageFixedSize; ++i) {
    message.bytes[i] = input.buffer[input.position];
    if (++input.position >= kInputBlockSize) AdvanceInput(input, input.position);
  }
  message.writeIndex = static_cast<std::uint32_t>(kPackedMessageFixedSize);
  bool headerComplete = true;
  for (int text = 0; text < 4; ++text) {
    if (!CopyInputCString(input, message)) headerComplete = false;
  }

  // The file offset of the block is asked of the file only when a new block
  // came in (a packet holds many messages per block).
  if (input.refilled) {
    walk.blockOffset = BlockFileOffset(input);
    input.refilled = false;
  }
  input.textBlockOffset = static_cast<std::uint32_t>(walk.blockOffset);
  input.textStart = input.position;
  const std::uint32_t textOffset = message.writeIndex;
  bool overflowed = message.writeIndex >= kInputBlockSize;
  std::int64_t scanned = 0;
  // The last three bytes read, the most recent in the low byte.
  std::uint32_t recent = 0;
  bool endedByTypeWord = false;
  // Block by block: AdvanceInput is only due when a block is used up.
  // Within a block the text's end is looked for at its zero bytes only,
  // and the bytes before it are copied in one piece.
  while (input.position < input.count && !endedByTypeWord) {
    const std::uint8_t* block = input.buffer.data();
    const std::uint32_t from = input.position;
    const std::uint32_t end = FindTextEnd(block, from, input.count, recent, scanned);
    endedByTypeWord = end != 0;
    const std::uint32_t stop = endedByTypeWord ? end : input.count;
    const std::uint32_t n = stop - from;
    if (!overflowed) {
      std::uint32_t write = message.writeIndex;
      const std::uint32_t room = kInputBlockSize - write;
      const std::uint32_t take = n < room ? n : room;
      std::uint8_t* target = message.bytes.data() + write;
      std::memcpy(target, block + from, take);
      ReplaceSoftReturns(target, take);
      write += take;
      if (write >= kInputBlockSize) overflowed = true;
      message.writeIndex = write;
    }
    for (std::uint32_t i = n > 3 ? stop - 3 : from; i < stop; ++i) {
      recent = ((recent << 8) | WithoutSoftReturn(block[i])) & 0xFFFFFF;
    }
    scanned += n;
    input.position = stop;
    AdvanceInput(input, input.position);
  }
  walk.nextType = static_cast<std::uint16_t>(((recent >> 8) & 0xFF) | ((recent & 0xFF) << 8));

  // Behind a text that ends normally stand its zero byte and the next
  // type word. At the end of the packet only the zero bytes that are there
  // belong to the end: a packet without its end marker, or cut inside the
  // text, loses no text byte.
  std::int64_t terminator = 3;
  if (!endedByTypeWord && headerComplete) {
    terminator = 0;
    while (terminator < 3 && terminator < scanned && ((recent >> (8 * terminator)) & 0xFF) == 0) {
      ++terminator;
    }
  }
  std::int64_t length = scanned - terminator;
  if (length > INT32_MAX) length = INT32_MAX;
  const std::int32_t textLength = static_cast<std::int32_t>(length);
  if (!endedByTypeWord && headerComplete && !overflowed) {
    // Make the stored message look ended as usual: text, zero byte, end
    // marker. The buffer has room: the write index stays below 64,512 + 3.
    std::uint32_t end = textOffset + static_cast<std::uint32_t>(textLength);
    message.bytes[end] = 0;
    message.bytes[end + 1] = 0;
    message.bytes[end + 2] = 0;
    message.writeIndex = end + 3;
  }

  read.bufferBytes = message.writeIndex - 2;
  read.textLength = textLength;
  read.overflowed = overflowed;
  read.headerComplete = headerComplete;
  read.endedByTypeWord = endedByTypeWord;
  read.trailingZeros = endedByTypeWord || !headerComplete ? 0 : static_cast<std::uint8_t>(terminator);
  return true;
}

}  // namespace quenlix

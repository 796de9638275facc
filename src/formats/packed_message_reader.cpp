#include "formats/packed_message_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/byte_constants.h"
#include "base/byte_scan.h"
#include "base/little_endian.h"
#include "formats/block_copy.h"
#include "formats/input_reader.h"
#include "formats/packed_message.h"

namespace quenlix {

namespace {

// The two bytes before the zero byte at block[at], the older in the high
// byte. Those before from are not in block[from, ...) any more: they are the
// low bytes of recent.
std::uint32_t TwoBytesBefore(const std::uint8_t* block, std::uint32_t from, std::uint32_t at, std::uint32_t recent) {
  if (at >= from + 2) return (std::uint32_t{block[at - 2]} << 8) | block[at - 1];
  if (at == from + 1) return ((recent & 0xFF) << 8) | block[at - 1];
  return recent & 0xFFFF;
}

// What the scan of one text found.
struct TextScan {
  std::int64_t scanned = 0;       // bytes read, the zero byte and type word included
  std::uint32_t recent = 0;       // the last three bytes read, the most recent in the low byte
  bool endedByTypeWord = false;   // false: the packet ended first
  bool overflowed = false;        // the text did not fit into the message buffer
  bool softReturnStored = false;  // a byte 0x8D is among the bytes stored

  // The type word of the next message, the last two bytes read.
  std::uint16_t nextType() const { return static_cast<std::uint16_t>(((recent >> 8) & 0xFF) | ((recent & 0xFF) << 8)); }
};

// The index of the next zero byte in block[at, count), or count when there
// is none. While the text fits into the message buffer, the bytes up to it
// (the zero byte with them) are stored behind its write index on the way,
// and a 0x8D among them noted; the rest is only looked through.
std::uint32_t NextZeroByte(const std::uint8_t* block, std::uint32_t at, std::uint32_t count, MessageBuffer& message,
                           TextScan& scan) {
  if (!scan.overflowed) {
    const std::uint32_t write = message.writeIndex;
    const std::uint32_t room = kInputBlockSize - write;
    const std::uint32_t limit = count - at < room ? count - at : room;
    // Both buffers have the slack of a copy in whole blocks behind the
    // bytes that count (formats/block_copy.h).
    const ZeroByteCopy copy = CopyBlocksToZeroByte(message.bytes.data() + write, block + at, limit, kSoftReturn);
    message.writeIndex = write + static_cast<std::uint32_t>(copy.copied);
    if (copy.markSeen) scan.softReturnStored = true;
    if (message.writeIndex >= kInputBlockSize) scan.overflowed = true;
    if (copy.zeroFound) return at + static_cast<std::uint32_t>(copy.copied) - 1;
    at += static_cast<std::uint32_t>(copy.copied);
  }
  const void* found = std::memchr(block + at, 0, count - at);
  return found != nullptr ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(found) - block) : count;
}

// The end of a text in block[from, count): the index behind the first zero
// byte that is the last byte of the text's zero byte and the next message's
// type word 2, 0, or 0 when the block holds no such end. The two bytes
// before from are the low bytes of recent (the last three bytes of the text
// read so far); scanned counts the text's bytes before from.
// The bytes looked through are stored as NextZeroByte stores them.
//
// The zero byte of the text must be seen too: the bytes 2, 0 alone also
// stand at the end of a text whose last byte is 2, and taking them for the
// type word would cut that text and read the next message two bytes off.
// As the bytes 0, 2, 0 end in a zero byte, only zero bytes are candidates.
std::uint32_t FindTextEnd(const std::uint8_t* block, std::uint32_t from, std::uint32_t count, MessageBuffer& message,
                          TextScan& scan) {
  std::uint32_t search = from;
  while (search < count) {
    const std::uint32_t at = NextZeroByte(block, search, count, message, scan);
    if (at == count) return 0;
    const bool threeBytesSeen = scan.scanned + (at + 1 - from) >= 3;
    if (threeBytesSeen && TwoBytesBefore(block, from, at, scan.recent) == 0x0002) return at + 1;
    search = at + 1;
  }
  return 0;
}

// The fixed part of a message. present bytes of it are in place already
// (the type word that ended the text before). It is taken without looking
// at count: behind the end of a packet there are only zeros or bytes of an
// earlier block, and the header texts stop at count.
// Behind the first message the type word is always in place, and the
// twelve bytes mostly lie in the block: one copy of a known size.
void ReadFixedPart(InputBlock& input, MessageBuffer& message, std::uint32_t present) {
  constexpr auto kBehindTypeWord = static_cast<std::uint32_t>(kPackedMessageFixedSize - 2);
  if (present == 2 && input.position + kBehindTypeWord < kInputBlockSize) {
    std::memcpy(message.bytes.data() + 2, input.buffer.data() + input.position, kBehindTypeWord);
    input.position += kBehindTypeWord;
    message.writeIndex = static_cast<std::uint32_t>(kPackedMessageFixedSize);
    return;
  }
  for (std::uint32_t i = present; i < kPackedMessageFixedSize; ++i) {
    message.bytes[i] = input.buffer[input.position];
    if (++input.position >= kInputBlockSize) AdvanceInput(input, input.position);
  }
  message.writeIndex = static_cast<std::uint32_t>(kPackedMessageFixedSize);
}

// The four header texts; false when the packet ended inside them. ends
// gets where each ended in the buffer, or all 0 when one did not end there.
bool ReadHeaderTexts(InputBlock& input, MessageBuffer& message, std::array<std::uint32_t, 4>& ends) {
  bool complete = true;
  for (std::uint32_t& end : ends) {
    if (!CopyInputCString(input, message)) complete = false;
    end = message.writeIndex;
  }
  // A text the room cut leaves the write index at the buffer's end.
  if (!complete || message.writeIndex >= kInputBlockSize) ends = {};
  return complete;
}

// Keeps where the text begins in the packet, for a converter that reads an
// overflowed text again. The file offset of the block is asked of the file
// only when a new block came in: a packet holds many messages per block.
void NoteTextStart(InputBlock& input, std::uint64_t& blockOffset) {
  if (input.refilled) {
    blockOffset = BlockFileOffset(input);
    input.refilled = false;
  }
  input.textBlockOffset = static_cast<std::uint32_t>(blockOffset);
  input.textStart = input.position;
}

// Keeps the n bytes at p as the last of tail: what no longer fits goes, the
// oldest first.
void KeepInTail(TextTail& tail, const std::uint8_t* p, std::uint32_t n) {
  if (n >= kTextTailSize) {
    std::memcpy(tail.bytes.data(), p + (n - kTextTailSize), kTextTailSize);
    tail.kept = kTextTailSize;
  } else {
    const std::uint32_t stay = std::min(tail.kept, kTextTailSize - n);
    std::memmove(tail.bytes.data(), tail.bytes.data() + (tail.kept - stay), stay);
    std::memcpy(tail.bytes.data() + stay, p, n);
    tail.kept = stay + n;
  }
}

// Reads the text up to and with the next type word, or to the end of the
// packet. Block by block: AdvanceInput is only due when a block is used up;
// within a block the end is looked for at the zero bytes only, and the
// bytes before each are copied as they are looked through. Once the text
// no longer fits into the buffer, what a block held of it goes to tail
// before the next block replaces it; the bytes before lie in the buffer.
TextScan ScanText(InputBlock& input, MessageBuffer& message, TextTail* tail) {
  TextScan scan;
  scan.overflowed = message.writeIndex >= kInputBlockSize;
  if (tail != nullptr) {
    tail->kept = 0;
    tail->blockStart = -static_cast<std::int64_t>(input.position);
  }
  while (input.position < input.count && !scan.endedByTypeWord) {
    const std::uint8_t* block = input.buffer.data();
    const std::uint32_t from = input.position;
    const std::uint32_t end = FindTextEnd(block, from, input.count, message, scan);
    scan.endedByTypeWord = end != 0;
    const std::uint32_t stop = scan.endedByTypeWord ? end : input.count;
    const std::uint32_t n = stop - from;
    for (std::uint32_t i = n > 3 ? stop - 3 : from; i < stop; ++i) {
      scan.recent = ((scan.recent << 8) | block[i]) & 0xFFFFFF;
    }
    scan.scanned += n;
    input.position = stop;
    if (tail != nullptr && input.position >= kInputBlockSize) {
      if (scan.overflowed) KeepInTail(*tail, block + from, n);
      tail->blockStart = scan.scanned;  // the next block's first byte
    }
    AdvanceInput(input, input.position);
  }
  return scan;
}

// How many of the last bytes read are the end behind the text. Behind a
// text that ends normally stand its zero byte and the next type word. At
// the end of the packet only the zero bytes that are there belong to the
// end: a packet without its end marker, or cut inside the text, loses no
// text byte.
std::int64_t TerminatorBytes(const TextScan& scan, bool headerComplete) {
  if (scan.endedByTypeWord || !headerComplete) return 3;
  std::int64_t terminator = 0;
  while (terminator < 3 && terminator < scan.scanned && ((scan.recent >> (8 * terminator)) & 0xFF) == 0) {
    ++terminator;
  }
  return terminator;
}

// The text's own bytes; negative when the packet ended inside the header
// texts.
std::int32_t TextLength(const TextScan& scan, std::int64_t terminator) {
  std::int64_t length = scan.scanned - terminator;
  if (length > kLongestText) length = kLongestText;
  return static_cast<std::int32_t>(length);
}

}  // namespace

void CloseCutHeader(MessageBuffer& message, PackedMessageRead& read) {
  if (read.broke != PacketBreak::CutInHeader) return;
  std::uint32_t write = message.writeIndex;
  if (write > kInputBlockSize) write = kInputBlockSize;
  int zeros = 0;
  for (std::uint32_t i = kPackedMessageFixedSize; i < write; ++i) {
    if (message.bytes[i] == 0) ++zeros;
  }
  for (int missing = 4 - zeros; missing > 0; --missing) message.bytes[write++] = 0;
  message.bytes[write] = 0;
  message.bytes[write + 1] = 0;
  message.bytes[write + 2] = 0;
  message.writeIndex = write + 3;
  read.bufferBytes = message.writeIndex - 2;
  read.textLength = 0;
  // Its text is empty, however full the header texts left the buffer.
  read.overflowed = false;
  read.headerTextEnds = {};
}

namespace {

// The file offset of the end of the input, once the walk has reached it.
std::uint64_t EndOffset(const InputBlock& input) { return BlockFileOffset(input) + input.count; }

// A text the packet's end cut off is stored as if ended as usual: text, zero
// byte, end marker. The buffer has room: the write index stays below
// 64,512 + 3.
void EndStoredText(MessageBuffer& message, std::uint32_t textOffset, std::int32_t textLength) {
  const std::uint32_t end = textOffset + static_cast<std::uint32_t>(textLength);
  message.bytes[end] = 0;
  message.bytes[end + 1] = 0;
  message.bytes[end + 2] = 0;
  message.writeIndex = end + 3;
}

}  // namespace

void StartPackedMessages(PackedMessageWalk& walk, InputBlock& input, MessageBuffer& message) {
  walk = PackedMessageWalk{};
  message.writeIndex = 0;
  input.position = kInputBlockSize;
  AdvanceInput(input, input.position);  // the first block, from offset 58
  // A fixed part is taken without looking at count (ReadFixedPart): behind
  // the end of a packet it reads zeros, not bytes of the packet before.
  // Only the bytes it can reach behind count are cleared, not the block:
  // a run over many small packets would clear 64 KB for each of them.
  const std::size_t cleared = std::min<std::size_t>(kPackedMessageFixedSize, input.buffer.size() - input.count);
  std::memset(input.buffer.data() + input.count, 0, cleared);
}

bool ReadPackedMessage(PackedMessageWalk& walk, InputBlock& input, MessageBuffer& message, PackedMessageRead& read) {
  if (walk.started) {
    // The type word that ended the text before is the start of this message.
    PutWord(message.bytes.data(), walk.nextType);
    message.writeIndex = 2;
    walk.present = 2;
    if (input.position >= input.count) return false;
  }
  walk.started = true;

  ReadFixedPart(input, message, walk.present);
  // The fixed part is taken without looking at count: beyond the end of
  // the last block it was not there.
  const bool fixedComplete = input.position <= input.count;
  std::array<std::uint32_t, 4> headerTextEnds{};
  const bool headerComplete = ReadHeaderTexts(input, message, headerTextEnds);
  NoteTextStart(input, walk.blockOffset);
  const std::uint32_t textOffset = message.writeIndex;
  const TextScan scan = ScanText(input, message, walk.tail);
  const std::int64_t terminator = TerminatorBytes(scan, headerComplete);
  const std::int32_t textLength = TextLength(scan, terminator);
  if (!scan.endedByTypeWord && headerComplete && !scan.overflowed) EndStoredText(message, textOffset, textLength);
  walk.nextType = scan.nextType();

  read = PackedMessageRead{};
  if (!fixedComplete) {
    read.broke = PacketBreak::CutInFixedPart;
  } else if (!headerComplete) {
    read.broke = PacketBreak::CutInHeader;
  } else if (!scan.endedByTypeWord && terminator == 0) {
    read.broke = PacketBreak::CutInText;
  } else if (scan.scanned - terminator > kLongestText) {
    read.broke = PacketBreak::TextTooLong;
    read.breakOffset = walk.blockOffset + input.textStart + static_cast<std::uint64_t>(kLongestText);
  }
  if (read.broke != PacketBreak::None && read.broke != PacketBreak::TextTooLong) read.breakOffset = EndOffset(input);
  read.bufferBytes = message.writeIndex - 2;
  read.textOffset = textOffset;
  read.textLength = textLength;
  read.overflowed = scan.overflowed;
  read.softReturnStored = scan.softReturnStored;
  read.headerComplete = headerComplete;
  read.headerTextEnds = headerTextEnds;
  read.endedByTypeWord = scan.endedByTypeWord;
  read.trailingZeros = scan.endedByTypeWord || !headerComplete ? 0 : static_cast<std::uint8_t>(terminator);
  return true;
}

}  // namespace quenlix

// Walking the packed messages of a packet, one at a time, through the one
// InputBlock: the -fz packet run converts what it reads, --show lists it.
//
// Behind the 58-byte header each message is its fixed part (14 bytes up to
// cost), four zero-terminated header texts and a zero-terminated text. A
// text ends where its zero byte is followed by the next message's type word
// 2, or at the end of the file; the end marker (type word 0) is no message.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "formats/input_block.h"

namespace quenlix {

// How a packet broke behind its header, told with the message it broke in.
enum class PacketBreak : std::uint8_t {
  None,
  CutInFixedPart,  // the file ends inside the message's fixed part
  CutInHeader,     // the file ends inside its header texts
  CutInText,       // the file ends inside its text, before its zero byte
  TextTooLong,     // the text is longer than a text length counts
};

// Where the walk leaves the end of a text longer than the message buffer,
// for a converter that needs the text's end lines: with it, it need not
// read them again from the packet. The text's bytes are those the buffer
// holds, then what the blocks before the one in the input block held of it
// (the last kTextTailSize bytes at most: the last half of the buffer's room
// for a text and the three bytes that end a text), then those of the block
// in the input block.
inline constexpr std::uint32_t kTextTailSize = kInputBlockSize / 2 + 4;
struct TextTail {
  std::array<std::uint8_t, kTextTailSize> bytes{};
  std::uint32_t kept = 0;  // bytes kept, at the start of bytes; they end where the block begins
  // Offset in the text of the input block's first byte: negative when the
  // text begins inside the block.
  std::int64_t blockStart = 0;
};

// What the walk keeps from one message to the next.
struct PackedMessageWalk {
  std::uint32_t present = 0;      // bytes of the fixed part already in place
  std::uint16_t nextType = 0;     // the type word read behind the last text
  std::uint64_t blockOffset = 0;  // file offset of the block in the buffer
  bool started = false;
  // Where the walk keeps the end of a text the buffer does not hold; null:
  // nowhere (a lister that converts nothing).
  TextTail* tail = nullptr;
};

// How one message was read.
struct PackedMessageRead {
  std::uint32_t bufferBytes = 0;  // the message buffer's write index minus 2
  std::uint32_t textOffset = 0;   // where the text begins in the message buffer
  // Bytes of the text without its zero byte, counted in full also beyond
  // what the buffer holds; negative when the file ended inside the header
  // texts.
  std::int32_t textLength = 0;
  bool overflowed = false;        // the text did not fit into the buffer
  bool softReturnStored = false;  // a byte 0x8D is among the text bytes stored
  bool headerComplete = false;    // all four header texts ended in their zero byte
  // The buffer index behind each header text's zero byte, for a converter
  // that then need not look for them again; all 0 unless the four ended
  // with the room of the buffer to spare.
  std::array<std::uint32_t, 4> headerTextEnds{};
  bool endedByTypeWord = false;  // the next message's type word 2 follows the text
  // When the text ran to the end of the file: how many zero bytes stand
  // behind its last byte, at most 3 (its zero byte and the end marker);
  // 3 is a packet that ends as it should.
  std::uint8_t trailingZeros = 0;
  // Where the packet broke in this message: the end of the file for a cut,
  // the byte behind the longest text that counts for a text too long.
  PacketBreak broke = PacketBreak::None;
  std::uint64_t breakOffset = 0;
};

// Longest text whose length a read counts; a longer one is counted to this.
inline constexpr std::int64_t kLongestText = std::numeric_limits<std::int32_t>::max();

// Starts the walk over the file of input, whose position stands just behind
// the packet header: the first block is read, and the bytes a fixed part
// may take behind its end are zeros.
void StartPackedMessages(PackedMessageWalk& walk, InputBlock& input, MessageBuffer& message);

// Reads the next message into message (layout of MessageBuffer) and
// describes it in read. A text that ran to the end of the file with its
// header complete and stored whole is given its zero byte and an end
// marker in the buffer, as if the packet had ended properly. The text is
// stored as the packet holds it: whether a 0x8D in it is a soft return
// depends on what the whole text declares, which is the reader's user's to
// judge (the end of a text is told by zero bytes and the type word only,
// so 0x8D does not matter to it). Of a text longer than the buffer walk.tail,
// when there is one, tells where its end is (TextTail). Sets
// input.textBlockOffset and input.textStart to where the text began, for a
// converter that reads an overflowed text again; input stands behind the
// next message's type word afterwards, and the caller must leave it there.
// The message's type word is the caller's to judge. Returns false when the
// packet holds no further message.
bool ReadPackedMessage(PackedMessageWalk& walk, InputBlock& input, MessageBuffer& message, PackedMessageRead& read);

// A message the packet's end cut inside its header texts (read.broke
// CutInHeader), made one that can be converted with what it has: the text
// cut is closed by its zero byte, the missing ones and the text are empty,
// an end marker follows; bufferBytes and textLength (0) say so. The write
// index stays below kInputBlockSize + 8. Other messages are left alone.
void CloseCutHeader(MessageBuffer& message, PackedMessageRead& read);

}  // namespace quenlix

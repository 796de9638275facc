// Reading the current input file through the one InputBlock, for the packet
// run, the buffer run and the message converters that read a long text a
// second time straight from the file.
#pragma once

#include <cstdint>

#include "formats/input_block.h"
#include "platform/files.h"

namespace quenlix {

// Makes file the current input: nothing is in the block yet, and the first
// AdvanceInput at position kInputBlockSize reads the first block.
void StartInput(InputBlock& input, platform::File& file);

// When position is kInputBlockSize or more, reads the next block of at most
// kInputBlockSize bytes from the file's current position, stores the number
// of bytes read in count, sets position to 0 and sets refilled. Otherwise
// does nothing. A read error counts as the end of the file (count 0) and is
// kept in readError.
// Inline, since the readers call it after every byte or run of bytes and it
// nearly always has nothing to do.
void ReadNextBlock(InputBlock& input, std::uint32_t& position);
inline void AdvanceInput(InputBlock& input, std::uint32_t& position) {
  if (position >= kInputBlockSize) ReadNextBlock(input, position);
}

// Copies one zero-terminated text from input (at position) to message (at
// its write index): bytes 1 to 31 become "_", every other byte stays; the
// next block is read when the text runs on past this one. Ends after the
// zero byte or when position reaches count. A header text that would run the
// write index past kInputBlockSize is read on but no longer stored, so no
// packet, however broken, writes beyond the buffer. Returns true when the
// zero byte was reached.
bool CopyInputCString(InputBlock& input, MessageBuffer& message);

// The file offset of the first byte of the block now in the buffer.
std::uint64_t BlockFileOffset(const InputBlock& input);

}  // namespace quenlix

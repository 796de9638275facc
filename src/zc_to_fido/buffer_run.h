// The buffer conversion run of direction -zf.
#pragma once

#include <cstdint>
#include <string>

#include "zc_to_fido/buffer_run_areas.h"

namespace quenlix {
struct Run;

// What the run wrote: a mail that was refused, or reached no one, is not
// counted.
struct BufferRunCounts {
  std::uint32_t messagesConverted = 0;  // ZConnect messages of which something went out
  std::uint32_t messagesCreated = 0;    // packed messages in the packet
};

// Converts the ZConnect buffer inFile into the new packet outFile (both full
// paths). Ends the program itself on address and file errors; an input that
// cannot be opened or read to its end leaves no packet and ends the program
// with its error code.
BufferRunCounts ConvertBuffer(Run& run, BufferRunAreas& areas, const std::string& inFile, const std::string& outFile);
}  // namespace quenlix

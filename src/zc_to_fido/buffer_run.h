// The buffer conversion run of direction -zf.
#pragma once

#include <cstdint>
#include <string>

#include "zc_to_fido/buffer_run_areas.h"

namespace quenlix {
struct Run;

struct BufferRunCounts {
  std::uint32_t messagesRead = 0;     // ZConnect messages read
  std::uint32_t messagesCreated = 0;  // packed messages created
};

// Converts the ZConnect buffer inFile into the new packet outFile (both full
// paths). Ends the program itself on address and file errors; an input that
// cannot be opened or read to its end leaves no packet and ends the program
// with its error code.
BufferRunCounts ConvertBuffer(Run& run, BufferRunAreas& areas, const std::string& inFile, const std::string& outFile);
}  // namespace quenlix

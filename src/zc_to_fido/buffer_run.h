// The buffer conversion run of direction -zf.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "zc_to_fido/buffer_run_areas.h"

namespace quenlix {
struct Run;

// What the run wrote: a mail that was refused, or reached no one, is not
// counted.
struct BufferRunCounts {
  std::uint32_t messagesRead = 0;       // ZConnect messages in the buffer
  std::uint32_t messagesConverted = 0;  // ZConnect messages of which something went out
  std::uint32_t messagesCreated = 0;    // packed messages in the packet
};

// The -zf input, opened before anything is changed (OpenBufferInput): the
// run reads what was checked, not what stands under the name later.
struct BufferInput {
  platform::File file;
  int openError = 0;          // the DOS error of the open, 0 while open
  bool notPlainFile = false;  // a FIFO, device or directory: refused
};

// Opens path with platform::File::openReadPlainFile.
BufferInput OpenBufferInput(const std::string& path);

// Converts the ZConnect buffer inFile, opened as input, into the new packet
// outFile (both full paths). Ends the program itself on address and file
// errors; an input that could not be opened (its openError), or not read to
// its end, leaves no packet and ends the program with its error code.
BufferRunCounts ConvertBuffer(Run& run, BufferRunAreas& areas, BufferInput& input, const std::string& inFile,
                              const std::string& outFile);
// The same, opening inFile itself.
BufferRunCounts ConvertBuffer(Run& run, BufferRunAreas& areas, const std::string& inFile, const std::string& outFile);
}  // namespace quenlix

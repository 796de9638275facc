// The packet conversion run of direction -fz.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace quenlix {
struct Run;

// Converts every message of the packet at path into the ZConnect output.
// Returns the packet's message count.
std::uint32_t ConvertPacket(Run& run, platform::OutputFile& zconnect, const std::string& path);
}  // namespace quenlix

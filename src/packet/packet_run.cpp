/*
 * ConvertPacket returns 0 and uses none of its arguments.
 */
#include "packet/packet_run.h"

#include "run/run.h"

namespace quenlix {

std::uint32_t ConvertPacket(Run&, platform::OutputFile&, const std::string&) { return 0; }

}  // namespace quenlix

// One -fz run of the built program over mails written by the test.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/e2e_harness.h"
#include "support/packet_builder.h"

namespace quenlix::test {

// Packs mails into one packet (default header) as work/IN.PKT of env and
// converts it with -fz under the QUENLIX.CFG lines config, the host's
// TIMEZONE W+1 and a clock standing at 24 December 2026 10:11:12. Expects
// status 0 and returns the ZConnect buffer it wrote.
std::string ConvertMailsWithFz(const E2eEnv& env, std::initializer_list<std::string_view> config,
                               const std::vector<PackedMessageValues>& mails);

}  // namespace quenlix::test

/*
 * Writes both configurations and the packet, runs the program once and reads its output; a wrong
 * status is reported without stopping, so the read still takes place.
 */
#include "support/fz_run.h"

#include <gtest/gtest.h>

namespace quenlix::test {

std::string ConvertMailsWithFz(const E2eEnv& env, std::initializer_list<std::string_view> config,
                               const std::vector<PackedMessageValues>& mails) {
  env.writeMainConfig(config);
  env.writeHostConfig({"TIMEZONE=W+1"});
  env.writeFile("work/IN.PKT", BuildPacket({}, mails));
  RunResult result = env.run({"-fz", "IN.PKT", "OUT.ZER"}, FrozenClockAt("2026-12-24 10:11:12"));
  EXPECT_EQ(result.status, 0) << result.out;
  return env.readFile("work/OUT.ZER");
}

}  // namespace quenlix::test

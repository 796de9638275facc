// A reader of the ZConnect buffers -fz writes, for the tests: header lines
// up to the empty line, then exactly LEN bytes of body, message after
// message, as the host walks it. A header without its end, without a LEN
// (an empty line where a header should begin is one) or with a LEN that
// runs past the buffer is a test failure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenlix::test {

struct ZConnectMessage {
  std::vector<std::string> header;  // the lines without their CR LF
  std::string body;
};

std::vector<ZConnectMessage> ReadZConnectBuffer(const std::string& bytes);

// The value of the first header line of that name (as written, case
// counts), or "(missing)".
std::string HeaderValue(const ZConnectMessage& message, std::string_view name);

}  // namespace quenlix::test

/*
 * Splits a buffer into messages and looks up values in their headers. One position moves through
 * the bytes, past each header line and then by LEN over the body, so CR LF inside a body is never
 * taken for a header line.
 */
#include "support/zconnect_buffer.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace quenlix::test {

std::vector<ZConnectMessage> ReadZConnectBuffer(const std::string& bytes) {
  std::vector<ZConnectMessage> messages;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    ZConnectMessage m;
    // -1 stands for no LEN line yet; LEN: 0 is valid and gives an empty body.
    long long length = -1;
    while (true) {
      std::size_t end = bytes.find("\r\n", pos);
      if (end == std::string::npos) {
        ADD_FAILURE() << "header without end at " << pos;
        return messages;
      }
      std::string line = bytes.substr(pos, end - pos);
      pos = end + 2;
      if (line.empty()) break;
      if (line.compare(0, 5, "LEN: ") == 0) length = std::stoll(line.substr(5));
      m.header.push_back(line);
    }
    if (length < 0 || pos + static_cast<std::size_t>(length) > bytes.size()) {
      ADD_FAILURE() << "message " << messages.size() + 1 << " without a usable LEN";
      return messages;
    }
    m.body = bytes.substr(pos, static_cast<std::size_t>(length));
    pos += static_cast<std::size_t>(length);
    messages.push_back(std::move(m));
  }
  return messages;
}

std::string HeaderValue(const ZConnectMessage& message, std::string_view name) {
  for (const std::string& line : message.header) {
    if (line.size() >= name.size() + 2 && line.compare(0, name.size(), name) == 0 && line[name.size()] == ':') {
      // Skips the colon and one byte behind it: "LEN: 5" gives "5".
      return line.substr(name.size() + 2);
    }
  }
  return "(missing)";
}

}  // namespace quenlix::test

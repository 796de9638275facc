// A message text laid out as the splitting stage leaves it (each line ended
// by a zero byte), with its line table, for tests of single -fz stages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fido_to_zc/message_fields.h"

namespace quenlix::test {

struct StagedText {
  std::string bytes;
  std::unique_ptr<MessageLines> lines = std::make_unique<MessageLines>();

  explicit StagedText(const std::vector<std::string>& textLines) {
    for (const std::string& line : textLines) {
      bytes += line;
      bytes += '\0';
    }
    lines->text = reinterpret_cast<std::uint8_t*>(bytes.data());
    std::size_t offset = 0;
    std::uint32_t k = 0;
    for (const std::string& line : textLines) {
      ++k;
      lines->start[k] = static_cast<std::uint16_t>(offset);
      lines->length[k] = static_cast<std::uint16_t>(line.size());
      lines->keepInBody[k] = true;
      offset += line.size() + 1;
    }
    lines->count = k;
  }

  // Marks line k as the origin line, as the scan does: its last "(" or none.
  void markOrigin(MessageFields& fields, std::uint32_t k) const {
    fields.originSeen = true;
    fields.originLine = k;
    std::string_view line = lines->line(k);
    std::size_t p = line.rfind('(');
    fields.originParenthesis =
        p == std::string_view::npos ? kNoPosition : static_cast<std::int32_t>(lines->start[k] + p);
  }

  std::string line(std::uint32_t k) const { return std::string(lines->line(k)); }
};

}  // namespace quenlix::test

/*
 * Builds texts with CR LF line ends and searches in texts.
 */
#include "support/text_lines.h"

namespace quenlix::test {

std::string Crlf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) {
    out.append(line);
    out.append("\r\n");
  }
  return out;
}

// "X" and 3 give the lines X and Fehlercode: 3, each closed by CR LF.
std::string TwoLines(const std::string& first, int code) {
  return first + "\r\nFehlercode: " + std::to_string(code) + "\r\n";
}

bool Contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

}  // namespace quenlix::test

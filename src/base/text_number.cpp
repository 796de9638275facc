#include "base/text_number.h"

#include <cstdint>

namespace quenlix {

bool ReadTextNumber(std::string_view text, std::int32_t& value) {
  // Addresses and dates are short runs of digits alone: nine of them always
  // fit, and nothing else about the text needs a look.
  if (!text.empty() && text.size() <= 9) {
    std::int32_t digits = 0;
    std::size_t k = 0;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) digits = digits * 10 + (text[k] - '0');
    if (k == text.size()) {
      value = digits;
      return true;
    }
  }
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= text.size()) return false;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    magnitude = magnitude * base + digit;
    // A magnitude beyond the signed 32-bit range does not fit either way.
    if (magnitude > (negative ? 2147483648LL : 2147483647LL)) return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

bool ReadTextWord(std::string_view text, std::uint16_t& word) {
  std::int32_t value = 0;
  if (!ReadTextNumber(text, value)) return false;
  word = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFF);
  return true;
}

}  // namespace quenlix

/*
 * Converts between address text and the four words of a FidoAddress. ParseFidoAddress cuts the
 * text at its separators and reads each part through ReadTextWord, which narrows the result of
 * ReadTextNumber to 16 bits. The 4D formatter extends the 3D one, so both share the same start.
 */
#include "packet/fido_address.h"

#include <cstdint>

#include "run/text_utils.h"

namespace quenlix {

bool ReadTextNumber(std::string_view text, std::int32_t& value) {
  // Addresses and dates are short runs of digits alone: nine of them always
  // fit, and nothing else about the text needs a look.
  if (!text.empty() && text.size() <= 9) {
    std::int32_t digits = 0;
    std::size_t k = 0;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) digits = digits * 10 + (text[k] - '0');
    // A sign, blank, "$" or other character stops the digit loop early, and the general path below
    // starts again from the first character.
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
  // Rejects empty text and a prefix without digits, such as "-" or "$".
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
    // For "$1F" this gives 1, then 1 * 16 + 15 = 31. The limit is tested after each digit, so the
    // 64-bit magnitude cannot overflow however long the text is.
    magnitude = magnitude * base + digit;
    // A magnitude beyond the signed 32-bit range does not fit either way.
    if (magnitude > (negative ? 2147483648LL : 2147483647LL)) return false;
  }
  // Negating in 64 bits lets 2147483648 become the lowest 32-bit value.
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

bool ReadTextWord(std::string_view text, std::uint16_t& word) {
  std::int32_t value = 0;
  if (!ReadTextNumber(text, value)) return false;
  word = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFF);
  return true;
}

bool ParseFidoAddress(std::string_view text, FidoAddress& address) {
  address = FidoAddress{};
  std::string_view rest = text;
  // "2:240/5.1" loses "2:" here and "240/" next, leaving "5.1" for node and point. A missing zone
  // or net stays 0.
  if (std::size_t colon = FindChar(rest, ':'); colon != std::string_view::npos) {
    if (!ReadTextWord(rest.substr(0, colon), address.zone)) return false;
    rest.remove_prefix(colon + 1);
  }
  if (std::size_t slash = FindChar(rest, '/'); slash != std::string_view::npos) {
    if (!ReadTextWord(rest.substr(0, slash), address.net)) return false;
    rest.remove_prefix(slash + 1);
  }
  std::size_t dot = FindChar(rest, '.');
  std::size_t nodeEnd = dot == std::string_view::npos ? rest.size() : dot;
  // The node is the one required part: "2:240/" fails because its node text is empty.
  if (!ReadTextWord(rest.substr(0, nodeEnd), address.node)) return false;
  rest.remove_prefix(dot == std::string_view::npos ? rest.size() : dot + 1);
  if (!rest.empty() && !ReadTextWord(rest, address.point)) return false;
  return true;
}

Text<64> FormatFidoAddress3D(const FidoAddress& address) {
  // The longest 4D text, four five-digit words and three separators, takes 23 characters.
  Text<64> text;
  text += IntToText(address.zone);
  text += ':';
  text += IntToText(address.net);
  text += '/';
  text += IntToText(address.node);
  return text;
}

Text<64> FormatFidoAddress4D(const FidoAddress& address) {
  Text<64> text = FormatFidoAddress3D(address);
  if (address.point != 0) {
    text += '.';
    text += IntToText(address.point);
  }
  return text;
}

}  // namespace quenlix

#include "base/text_utils.h"

namespace quenlix {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The count lowest hexadecimal digits of value, the highest first.
void WriteHexDigits(std::uint32_t value, char* digits, int count) {
  for (int i = count - 1; i >= 0; --i) {
    digits[i] = kHexDigits[value & 0xF];
    value >>= 4;
  }
}

// Decimal digits of value into the end of buffer; returns where they start.
char* DecimalDigits(std::uint32_t value, char* end) {
  char* p = end;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return p;
}

}  // namespace

void UpperCaseInPlace(char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) bytes[i] = UpperCaseChar(bytes[i]);
}

LineText UpperCase(std::string_view text) {
  LineText result(text);
  UpperCaseInPlace(result.data(), result.size());
  return result;
}

std::string_view TrimBlanksView(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return text.substr(0, 0);
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

Text<4> HexWord(std::uint16_t value) {
  char digits[4];
  WriteHexDigits(value, digits, 4);
  return Text<4>(std::string_view(digits, 4));
}

// Written straight from the eight digits rather than by appending two
// HexWord results: GCC's fortified memcpy took the copy of such a
// temporary for a read of unset bytes (-Wmaybe-uninitialized).
Text<8> HexLong(std::uint32_t value) {
  char digits[8];
  WriteHexDigits(value, digits, 8);
  return Text<8>(std::string_view(digits, 8));
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ReadHexLong(std::string_view text, std::uint32_t& value) {
  if (text.empty() || text.size() > 8) return false;
  std::uint32_t result = 0;
  for (char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return false;
    result = (result << 4) | static_cast<std::uint32_t>(digit);
  }
  value = result;
  return true;
}

Text<11> IntToText(std::int32_t value) {
  char buffer[11];
  char* end = buffer + sizeof buffer;
  // The magnitude is taken in 32 unsigned bits so that the smallest value
  // has a positive counterpart.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char* start = DecimalDigits(magnitude, end);
  if (value < 0) *--start = '-';
  return Text<11>(std::string_view(start, static_cast<std::size_t>(end - start)));
}

Text<11> ZeroPadded(std::uint32_t value, std::size_t width) {
  char buffer[10];
  char* end = buffer + sizeof buffer;
  char* start = DecimalDigits(value, end);
  std::size_t digits = static_cast<std::size_t>(end - start);
  Text<11> result;
  // Capacity 11 holds the widest value; the system asks for 2 or 4.
  for (std::size_t i = digits; i < width && i < Text<11>::capacity; ++i) result.append('0');
  result.append(std::string_view(start, digits));
  return result;
}

}  // namespace quenlix

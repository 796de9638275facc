#include "fido_to_zc/stranger_names.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/text_utils.h"

namespace quenlix {

namespace {

// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9: the names DOS and Windows open
// as devices in every directory, whatever extension follows.
bool IsDeviceName(std::string_view base) {
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
    if (EqualIgnoringCase(base, device)) return true;
  }
  if (base.size() != 4 || base[3] < '1' || base[3] > '9') return false;
  return EqualIgnoringCase(base.substr(0, 3), "COM") || EqualIgnoringCase(base.substr(0, 3), "LPT");
}

constexpr bool AreaNameByte(std::uint8_t byte) {
  return byte > 0x20 && byte != 0x7F && byte != 0xFF && byte != '@' && byte != '/' && byte != '\\';
}

// Each byte as an area name keeps it: itself or "_". One look per byte,
// without a branch: every echomail's area name goes through it.
constexpr std::array<char, 256> kAreaNameBytes = [] {
  std::array<char, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(i);
    table[i] = AreaNameByte(byte) ? static_cast<char>(byte) : '_';
  }
  return table;
}();

}  // namespace

FieldText PlainFileName(std::string_view name) {
  FieldText plain;
  // "NUL:" is the device as well as "NUL.TXT".
  if (IsDeviceName(name.substr(0, name.find_first_of(".:")))) plain.append('_');
  for (char c : name) plain.append(c == ':' ? '_' : c);
  return plain;
}

void KeepAreaNameBytes(FieldText& area) {
  char* const bytes = area.data();
  if (area.view() == "." || area.view() == "..") {
    for (std::size_t i = 0; i < area.size(); ++i) bytes[i] = '_';
    return;
  }
  for (std::size_t i = 0; i < area.size(); ++i) bytes[i] = kAreaNameBytes[static_cast<std::uint8_t>(bytes[i])];
}

}  // namespace quenlix

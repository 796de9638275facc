#include "formats/text_line_kinds.h"

#include <cstring>

#include "base/text_utils.h"

namespace quenlix {

std::string_view KludgeKeyword(std::string_view head, std::size_t blank, KludgePart& upper) {
  const std::string_view keywordText = head.substr(0, blank).substr(0, kKludgePartLimit);
  std::memcpy(upper.bytes, keywordText.data(), keywordText.size());
  upper.size = keywordText.size();
  UpperCaseInPlace(upper.bytes, upper.size);
  std::string_view keyword = upper.view();
  if (keyword.ends_with(":")) keyword.remove_suffix(1);
  return keyword;
}

std::string_view KludgeValue(std::string_view head, std::size_t blank, KludgePart& joined) {
  if (blank == std::string_view::npos) return std::string_view();
  const std::string_view rawValue = head.substr(blank + 1).substr(0, kKludgePartLimit);
  if (rawValue.find('\n') == std::string_view::npos) return rawValue;
  for (char c : rawValue) {
    if (c != '\n') joined.bytes[joined.size++] = c;
  }
  return joined.view();
}

void ReadAreaLine(std::string_view line, FieldText& area) {
  area.clear();
  const LineText upper = UpperCase(line.substr(0, 255));
  if (upper.starts_with("AREA:")) {
    area = upper.view().substr(5);
  } else if (upper.starts_with("\x01"
                               "AREA:")) {
    area = upper.view().substr(6);
  }
  TrimBlanks(area);
}

ArmourLine ArmourLineOf(std::string_view line) {
  if (EqualIgnoringCase(line, "-----Begin PGP MESSAGE-----")) return ArmourLine::BeginMessage;
  if (EqualIgnoringCase(line, "-----End PGP MESSAGE-----")) return ArmourLine::EndMessage;
  if (EqualIgnoringCase(line, "-----Begin PGP SIGNED MESSAGE-----")) return ArmourLine::BeginSigned;
  if (EqualIgnoringCase(line, "-----Begin PGP SIGNATURE-----")) return ArmourLine::BeginSignature;
  if (EqualIgnoringCase(line, "-----End PGP SIGNATURE-----")) return ArmourLine::EndSignature;
  return ArmourLine::None;
}

bool IsGatewayFromLine(std::string_view line) {
  return line.size() >= 5 && EqualIgnoringCase(line.substr(0, 4), "FROM") && line[4] == ':';
}

}  // namespace quenlix

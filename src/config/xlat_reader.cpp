#include "config/xlat_reader.h"

#include <string>

#include "base/text_utils.h"
#include "config/config_rules.h"
#include "config/run.h"
#include "config/xlat_line.h"
#include "config/xlat_tables.h"
#include "platform/files.h"

namespace quenlix {

XlatLine ParseXlatLine(std::string_view line) {
  XlatLine result;
  if (line.empty() || line.front() == ';') return result;
  if (line.front() == '[') {
    // The last character goes whatever it is: the header is meant to close
    // with "]", and a missing one costs the name its last letter.
    result.kind = XlatLineKind::Header;
    result.name = UpperCase(line.substr(1, line.size() >= 2 ? line.size() - 2 : 0));
    return result;
  }
  if (!ReadHexDigits(line, 2, result.source)) return result;
  std::string_view rest = line.substr(line.size() < 2 ? line.size() : 2);
  std::size_t firstNonBlank = rest.find_first_not_of(' ');
  rest = firstNonBlank == std::string_view::npos ? std::string_view() : rest.substr(firstNonBlank);
  // A single digit at the end of the line counts as the whole target.
  if (!ReadHexDigits(rest, 2, result.target)) return result;
  result.kind = XlatLineKind::Entry;
  return result;
}

bool ApplyXlatLine(XlatTables& tables, const XlatLine& line) {
  if (line.kind == XlatLineKind::Header) {
    if (tables.count >= static_cast<int>(tables.tables.size())) return false;
    XlatTable& table = tables.tables[static_cast<std::size_t>(tables.count++)];
    table.name = line.name;
    for (std::size_t i = 0; i < table.map.size(); ++i) table.map[i] = static_cast<std::uint8_t>(0x80 + i);
  } else if (line.kind == XlatLineKind::Entry && tables.count > 0 && line.source >= 0x80) {
    // Bytes below 0x80 are plain ASCII and never translated.
    tables.tables[static_cast<std::size_t>(tables.count - 1)].map[line.source - 0x80] =
        static_cast<std::uint8_t>(line.target);
  }
  return true;
}

void ReadXlatTables(Run& run) {
  XlatTables& tables = run.xlat;
  tables = XlatTables{};
  platform::TextReader reader;
  if (reader.open(platform::FindNameIgnoringCase(run.settings.xpDir, "QUENLIX.XLT")) != 0) return;
  std::string line;
  while (reader.readLine(line, LineText::capacity)) {
    if (!ApplyXlatLine(tables, ParseXlatLine(line))) break;
  }
  reader.close();
}

}  // namespace quenlix

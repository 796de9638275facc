#include "formats/text_line_kinds.h"

#include <cstring>

#include "base/short_scan.h"
#include "base/text_utils.h"

namespace quenlix {

KludgeKind KludgeKindOf(std::string_view head, std::size_t blank) {
  std::string_view keyword = head.substr(0, blank).substr(0, kKludgePartLimit);
  if (keyword.ends_with(':')) keyword.remove_suffix(1);
  if (keyword.size() < 4 || keyword[0] != '\x01') return KludgeKind::Other;
  const std::string_view name = keyword.substr(1);
  // The names are upper case and plain ASCII: a byte compares equal to one
  // of theirs exactly when its upper case does (bytes from 0x80 up stay
  // there), which is the keyword's upper case compared whole. The first
  // letter picks the one or two names it may be.
  const auto is = [name](std::string_view upper) { return EqualIgnoringCase(name, upper); };
  switch (UpperCaseChar(name[0])) {
    case 'C':
      if (is("CHRS") || is("CHARSET")) return KludgeKind::Charset;
      break;
    case 'F':
      if (is("FMPT")) return KludgeKind::Fmpt;
      if (is("FLAGS")) return KludgeKind::Flags;
      break;
    case 'I':
      if (is("INTL")) return KludgeKind::Intl;
      break;
    case 'M':
      if (is("MSGID")) return KludgeKind::MsgId;
      break;
    case 'O':
      if (is("ORIGID")) return KludgeKind::OrigId;
      if (is("ORIGREF")) return KludgeKind::OrigRef;
      break;
    case 'P':
      if (is("PATH")) return KludgeKind::Path;
      if (is("PID")) return KludgeKind::Pid;
      break;
    case 'R':
      if (is("REPLY")) return KludgeKind::Reply;
      if (is("REPLYADDR")) return KludgeKind::ReplyAddr;
      break;
    case 'T':
      if (is("TOPT")) return KludgeKind::Topt;
      if (is("TZUTC")) return KludgeKind::Tzutc;
      break;
    case 'V':
      if (is("VIA")) return KludgeKind::Via;
      break;
    default: break;
  }
  return KludgeKind::Other;
}

std::string_view KludgeValue(std::string_view head, std::size_t blank, KludgePart& joined) {
  if (blank == std::string_view::npos) return std::string_view();
  const std::string_view rawValue = head.substr(blank + 1).substr(0, kKludgePartLimit);
  // Nearly every value is clean: one look for a byte up to LF in place of
  // a search for LF.
  if (!HasByteBelow(reinterpret_cast<const std::uint8_t*>(rawValue.data()), rawValue.size(), '\n' + 1) ||
      rawValue.find('\n') == std::string_view::npos) {
    return rawValue;
  }
  for (char c : rawValue) {
    if (c != '\n') joined.bytes[joined.size++] = c;
  }
  return joined.view();
}

void ReadAreaLine(std::string_view line, FieldText& area) {
  area.clear();
  // The name from the line's first 255 bytes; only the part that is kept
  // is upper-cased.
  const std::string_view head = line.substr(0, 255);
  if (head.size() >= 5 && EqualIgnoringCase(head.substr(0, 5), "AREA:")) {
    area = head.substr(5);
  } else if (head.size() >= 6 && head[0] == '\x01' && EqualIgnoringCase(head.substr(1, 5), "AREA:")) {
    area = head.substr(6);
  }
  UpperCaseInPlace(area.data(), area.size());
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

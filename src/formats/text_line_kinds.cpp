#include "formats/text_line_kinds.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/short_scan.h"
#include "base/text_utils.h"

namespace quenlix {

namespace {

// The first eight bytes of a name as one word, byte i in bits 8i to 8i+7,
// as a little-endian load gives them.
consteval std::uint64_t NameWord(std::string_view name) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < name.size() && i < 8; ++i)
    word |= std::uint64_t{static_cast<std::uint8_t>(name[i])} << (8 * i);
  return word;
}

// The longest name of a captured kludge (REPLYADDR).
constexpr std::size_t kLongestKludgeName = 9;

// The kind of a name of 3 to 9 bytes whose first eight bytes, 0x20
// cleared in each, are upper (the bytes behind the name zero); the ninth
// byte is ninth. A byte with 0x20 cleared is a name's upper-case letter
// exactly when the byte is that letter in either case: both cases of a
// letter differ in that bit alone, and no byte from 0x80 up comes near.
KludgeKind KindOfUpperWord(std::uint64_t upper, std::size_t size, char ninth) {
  switch (size) {
    case 3:
      if (upper == NameWord("PID")) return KludgeKind::Pid;
      if (upper == NameWord("VIA")) return KludgeKind::Via;
      break;
    case 4:
      if (upper == NameWord("CHRS")) return KludgeKind::Charset;
      if (upper == NameWord("FMPT")) return KludgeKind::Fmpt;
      if (upper == NameWord("INTL")) return KludgeKind::Intl;
      if (upper == NameWord("PATH")) return KludgeKind::Path;
      if (upper == NameWord("TOPT")) return KludgeKind::Topt;
      break;
    case 5:
      if (upper == NameWord("MSGID")) return KludgeKind::MsgId;
      if (upper == NameWord("FLAGS")) return KludgeKind::Flags;
      if (upper == NameWord("REPLY")) return KludgeKind::Reply;
      if (upper == NameWord("TZUTC")) return KludgeKind::Tzutc;
      break;
    case 6:
      if (upper == NameWord("ORIGID")) return KludgeKind::OrigId;
      break;
    case 7:
      if (upper == NameWord("CHARSET")) return KludgeKind::Charset;
      if (upper == NameWord("ORIGREF")) return KludgeKind::OrigRef;
      break;
    case 9:
      if (upper == NameWord("REPLYADDR") && (ninth & ~0x20) == 'R') return KludgeKind::ReplyAddr;
      break;
    default: break;
  }
  return KludgeKind::Other;
}

}  // namespace

KludgeKind KludgeKindOf(std::string_view head, std::size_t blank) {
  // The keyword: the line up to the blank, at most kKludgePartLimit bytes,
  // without a colon behind it; counted, not cut, as every kludge line
  // comes through here.
  std::size_t size = blank < head.size() ? blank : head.size();
  if (size > kKludgePartLimit) size = kKludgePartLimit;
  if (size > 0 && head[size - 1] == ':') --size;
  if (size < 4 || head[0] != '\x01') return KludgeKind::Other;
  const std::string_view name(head.data() + 1, size - 1);
  if (name.size() > kLongestKludgeName) return KludgeKind::Other;
  // Most kludge lines are longer than their mark and eight bytes: the name
  // is then compared as one word, without a loop over its bytes.
  if constexpr (std::endian::native == std::endian::little) {
    if (head.size() >= 9) {
      std::uint64_t word = 0;
      std::memcpy(&word, head.data() + 1, sizeof word);
      const std::uint64_t inName = name.size() >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * name.size())) - 1;
      const char ninth = name.size() == kLongestKludgeName ? name[8] : '\0';
      return KindOfUpperWord(word & inName & 0xDFDFDFDFDFDFDFDFu, name.size(), ninth);
    }
  }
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
  if (blank >= head.size()) return std::string_view();  // npos: no blank
  const std::size_t behind = head.size() - (blank + 1);
  const std::string_view rawValue(head.data() + blank + 1, behind < kKludgePartLimit ? behind : kKludgePartLimit);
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

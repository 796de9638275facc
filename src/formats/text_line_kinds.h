// What a line of a packed message's text is, told by its own bytes: a
// kludge (0x01, keyword, value), the AREA line, an origin line, a tearline,
// a SEEN-BY line, a PGP armour line, or the FROM: line of a gateway. What a
// direction does with such a line is its own affair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace quenlix {

// Kludge lines are looked at over their first 256 bytes; keyword and value
// are kept to 80 bytes each.
inline constexpr std::size_t kKludgeLineLimit = 256;
inline constexpr std::size_t kKludgePartLimit = 80;

// A value of a kludge line put together from its pieces, at most 80 bytes;
// no more of it is filled than it holds (every kludge line of a message
// passes through).
struct KludgePart {
  char bytes[kKludgePartLimit];
  std::size_t size = 0;
  std::string_view view() const { return std::string_view(bytes, size); }
};

// A kludge line begins with 0x01.
inline bool IsKludgeLine(std::string_view line) { return !line.empty() && line[0] == '\x01'; }

// The kludges a reader tells apart by their keyword; Other for any other.
enum class KludgeKind : std::uint8_t {
  Other,
  Path,
  Via,
  Fmpt,
  Topt,
  MsgId,
  Pid,
  Intl,
  Flags,
  Reply,
  Charset,  // CHRS and CHARSET
  OrigId,
  OrigRef,
  ReplyAddr,
  Tzutc,
};
// The kind of a kludge line by its keyword: the line's first bytes up to
// its first blank (0x01 included, at most 80 of them), without a trailing
// ":", in any case; head is the line's first 256 bytes, blank the place of
// its first blank. Told without an upper-cased copy: every kludge line of
// a message passes through.
KludgeKind KludgeKindOf(std::string_view head, std::size_t blank);
// The value behind the first blank. A kludge split over LF (some editors
// wrap long lines) keeps its value in one piece, put together in joined.
std::string_view KludgeValue(std::string_view head, std::size_t blank, KludgePart& joined);

// The echo area an AREA line names ("AREA:" or 0x01 "AREA:", any case): in
// upper case, without blanks at either end, from the line's first 255
// bytes. Empty for any other line.
void ReadAreaLine(std::string_view line, FieldText& area);

// " * Origin: ", the last line of an echomail's text proper.
inline bool IsOriginLine(std::string_view line) { return line.starts_with(" * Origin: "); }

// "SEEN-BY: " (a SEEN-BY line is one only behind an origin).
inline bool IsSeenByLine(std::string_view line) { return line.starts_with("SEEN-BY: "); }

// A line beginning "---": a tearline ("--- " and the mailer's text) or a
// PGP armour line.
inline bool IsDashLine(std::string_view line) { return line.starts_with("---"); }
inline bool IsTearline(std::string_view line) { return line.starts_with("--- "); }
inline std::string_view TearlineText(std::string_view tearline) { return tearline.substr(4); }

enum class ArmourLine : std::uint8_t {
  None,
  BeginMessage,    // -----BEGIN PGP MESSAGE-----
  EndMessage,      // -----END PGP MESSAGE-----
  BeginSigned,     // -----BEGIN PGP SIGNED MESSAGE-----
  BeginSignature,  // -----BEGIN PGP SIGNATURE-----
  EndSignature,    // -----END PGP SIGNATURE-----
};

// Which armour line the whole line is, in any case.
ArmourLine ArmourLineOf(std::string_view line);

// "FROM:" in any mix of case, as gateways write the Internet sender at the
// top of the text; the sender stands behind "FROM: " (the byte behind the
// colon is its blank, skipped without a look).
bool IsGatewayFromLine(std::string_view line);
inline std::string_view GatewaySender(std::string_view fromLine) {
  return fromLine.size() > 6 ? fromLine.substr(6) : std::string_view();
}

}  // namespace quenlix

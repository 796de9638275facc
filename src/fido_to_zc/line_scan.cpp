#include "fido_to_zc/line_scan.h"

#include <cstddef>
#include <cstring>

#include "base/text_utils.h"
#include "formats/packed_message.h"

namespace quenlix {

namespace {

constexpr std::string_view kOriginStart = " * Origin: ";
constexpr std::string_view kSeenByStart = "SEEN-BY: ";

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperCaseChar(a[i]) != UpperCaseChar(b[i])) return false;
  }
  return true;
}

// "FROM:" in any mix of case, as gateways write the Internet sender at the
// top of the text.
bool IsGatewayFromLine(std::string_view line) {
  return line.size() >= 5 && EqualIgnoringCase(line.substr(0, 4), "FROM") && line[4] == ':';
}

template <std::size_t N>
void AppendRoute(Text<N>& route, std::string_view value) {
  if (!route.empty()) route += ' ';
  route += value;
}

// The captured kludges; a later line overwrites an earlier value.
void CaptureKludge(std::string_view keyword, std::string_view value, MessageFields& fields) {
  if (keyword == "\x01" "FMPT") {
    fields.fromPoint = ".";
    fields.fromPoint += value;
  } else if (keyword == "\x01" "TOPT") {
    fields.toPoint = ".";
    fields.toPoint += value;
  } else if (keyword == "\x01" "MSGID") {
    fields.msgId = value;
  } else if (keyword == "\x01" "PID") {
    fields.mailer = value;
  } else if (keyword == "\x01" "INTL") {
    fields.intl = value;
  } else if (keyword == "\x01" "FLAGS") {
    fields.fidoFlags = value;
  } else if (keyword == "\x01" "REPLY") {
    fields.replyId = value;
  } else if (keyword == "\x01" "CHRS" || keyword == "\x01" "CHARSET") {
    fields.charset = value;
  } else if (keyword == "\x01" "ORIGID") {
    fields.orgId = value;
  } else if (keyword == "\x01" "ORIGREF") {
    fields.orgRef = value;
  } else if (keyword == "\x01" "REPLYADDR") {
    fields.replyAddress = value;
  } else if (keyword == "\x01TZUTC") {
    fields.tzutc = value;
  }
}

void NoteArmourLine(std::string_view line, MessageFields& fields) {
  if (EqualIgnoringCase(line, "-----Begin PGP MESSAGE-----")) {
    fields.pgpBeginMessage = true;
  } else if (EqualIgnoringCase(line, "-----End PGP MESSAGE-----")) {
    fields.pgpEndMessage = true;
  } else if (EqualIgnoringCase(line, "-----Begin PGP SIGNED MESSAGE-----")) {
    fields.pgpBeginSigned = true;
  } else if (EqualIgnoringCase(line, "-----Begin PGP SIGNATURE-----")) {
    fields.pgpBeginSignature = true;
  } else if (EqualIgnoringCase(line, "-----End PGP SIGNATURE-----")) {
    fields.pgpEndSignature = true;
  }
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Where the settings send the lines of a message, taken once per message.
struct KeepRules {
  bool kludgesOut;        // kludges go into header lines or nowhere
  bool viaForced;         // netmail Via lines stay in the body
  bool seenByOut;         // SEEN-BY lines behind the origin go into header lines or nowhere
  std::uint8_t markMask;  // the MARKERROR mask
};

KeepRules KeepRulesOf(const Settings& settings) {
  return KeepRules{!settings.kludge.on || settings.kludge.header, settings.via.on && !settings.via.header,
                   !settings.seenBy.on || settings.seenBy.header, settings.markError};
}

// Whether a line stays in the body: keep unless a rule takes it out; force
// keeps it even then (a Via line under VIA=JA in the header block).
struct LineDecision {
  bool keep = true;
  bool force = false;
};

// A kludge line k: counted, checked for a second 0x01, PATH added to the
// route, a netmail Via noted (and read by readVia), every other kludge
// captured.
void ScanKludgeLine(const KeepRules& rules, MessageFields& fields, std::string_view line, std::uint32_t k,
                    ViaLineReader readVia, LineDecision& decision) {
  ++fields.kludgeCount;
  const std::string_view head = line.substr(0, kKludgeLineLimit);
  const std::size_t blank = head.find(' ');
  KludgePart upper;
  KludgePart joined;
  const std::string_view keyword = KludgeKeyword(head, blank, upper);
  const std::string_view value = KludgeValue(head, blank, joined);

  if (Contains(value, "\x01")) {
    RecordError(fields, "konfuser Kludge, ", MarkRule::KludgeFaults, rules.markMask);
  }

  if (keyword == "\x01PATH") {
    if (rules.kludgesOut) decision.keep = false;
    AppendRoute(fields.route, value);
  } else if (keyword == "\x01VIA" && fields.netmail) {
    if (fields.firstVia == 0) fields.firstVia = k;
    if (rules.viaForced) {
      decision.force = true;
    } else {
      decision.keep = false;
    }
    if (readVia != nullptr) readVia(fields, line);
  } else {
    CaptureKludge(keyword, value, fields);
  }
}

// The header block is line 1 up to firstLine and the kludge lines that
// follow them without a gap: the first other line behind firstLine ends it.
// A netmail has text when a line behind the first is neither a kludge nor
// empty.
void NoteTextLine(MessageFields& fields, std::string_view line, std::uint32_t k, bool& inHeaderBlock) {
  if (k > fields.firstLine) inHeaderBlock = false;
  if (k > 1 && fields.netmail && !line.empty()) fields.noTextLines = false;
}

// The last origin line counts, with the buffer offset of its last "(",
// where the sender address is read from.
void NoteOriginLine(MessageFields& fields, const MessageLines& lines, std::string_view line, std::uint32_t k) {
  if (!line.starts_with(kOriginStart)) return;
  fields.originSeen = true;
  fields.originLine = k;
  const std::size_t parenthesis = line.rfind('(');
  fields.originParenthesis =
      parenthesis == std::string_view::npos ? kNoPosition : static_cast<std::int32_t>(lines.start[k] + parenthesis);
}

// Lines beginning "---": a tearline ("--- ") or a PGP armour line.
void NoteDashLine(MessageFields& fields, std::string_view line) {
  if (!line.starts_with("---")) return;
  if (line.size() >= 4 && line[3] == ' ') {
    // The first tearline names the mailer unless a PID kludge already
    // did; a later PID overwrites it.
    if (fields.mailer.empty()) fields.mailer = line.substr(4);
  } else {
    NoteArmourLine(line, fields);
  }
}

// SEEN-BY lines count only behind an origin: before it they are text.
void NoteSeenByLine(const KeepRules& rules, MessageFields& fields, std::string_view line, std::uint32_t k,
                    LineDecision& decision) {
  if (!fields.originSeen || !rules.seenByOut || !line.starts_with(kSeenByStart)) return;
  if (fields.firstSeenBy == 0) fields.firstSeenBy = k;
  decision.keep = false;
}

}  // namespace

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

void FindArea(MessageFields& fields, const MessageLines& lines) {
  fields.area.clear();
  if (fields.firstLine <= lines.count) {
    std::string_view line = lines.line(fields.firstLine);
    const LineText upper = UpperCase(line.substr(0, LineText::capacity));
    if (upper.starts_with("AREA:")) {
      fields.area = upper.view().substr(5);
    } else if (upper.starts_with("\x01" "AREA:")) {
      fields.area = upper.view().substr(6);
    }
    TrimBlanks(fields.area);
  }
  fields.netmail = fields.area.empty();
}

void ScanMessageLines(const Settings& settings, MessageFields& fields, MessageLines& lines,
                      ViaLineReader readVia) {
  const KeepRules rules = KeepRulesOf(settings);
  bool inHeaderBlock = true;
  // An echomail with any line at all has text; a netmail is told by its
  // lines (NoteTextLine).
  fields.noTextLines = fields.netmail || lines.count == 0;

  for (std::uint32_t k = 1; k <= lines.count; ++k) {
    const std::string_view line = lines.line(k);
    LineDecision decision;

    // The gateway's FROM: line stands in the header block; the byte behind
    // the colon is the blank of "FROM: ", skipped without a look.
    if (!fields.fromLineFound && inHeaderBlock && fields.fromText.empty() && IsGatewayFromLine(line)) {
      fields.fromLineFound = true;
      fields.fromText = line.size() > 6 ? line.substr(6) : std::string_view();
    }

    if (!line.empty() && line[0] == kKludgeMark) {
      ScanKludgeLine(rules, fields, line, k, readVia, decision);
    } else {
      NoteTextLine(fields, line, k, inHeaderBlock);
    }
    NoteOriginLine(fields, lines, line, k);
    NoteDashLine(fields, line);
    if (inHeaderBlock && rules.kludgesOut) decision.keep = false;
    NoteSeenByLine(rules, fields, line, k, decision);

    const bool inBody = decision.keep || decision.force;
    lines.keepInBody[k] = inBody;
    if (inBody) fields.bodyLength += static_cast<std::uint32_t>(line.size()) + 2;
  }
}

void FindMsgIdAddress(MessageFields& fields) {
  std::string_view id = fields.msgId.view();
  std::string_view address = id.substr(0, id.find_first_of(" @"));
  if (!Contains(address, ":") || !Contains(address, "/")) {
    fields.msgIdAddress.clear();
    return;
  }
  // Point 0 is the node itself.
  if (address.ends_with(".0")) address.remove_suffix(2);
  fields.msgIdAddress = address;
}

void MakeFidoFlags(MessageFields& fields) {
  for (std::size_t bit = 0; bit < kAttributeNames.size(); ++bit) {
    if ((fields.attribute & (1u << bit)) == 0) continue;
    if (kAttributeNames[bit].empty()) continue;  // bit 0x0400 has no name
    fields.fidoFlags += ' ';
    fields.fidoFlags += kAttributeNames[bit];
  }
  if ((fields.attribute & attribute_bit::CRA) != 0) fields.crash = true;

  if (fields.pgpBeginMessage && fields.pgpEndMessage && !Contains(fields.fidoFlags.view(), "PGPC")) {
    fields.fidoFlags += " PGPC";
  }
  if (fields.pgpBeginSigned && fields.pgpBeginSignature && fields.pgpEndSignature &&
      !Contains(fields.fidoFlags.view(), "PGPS")) {
    fields.fidoFlags += " PGPS";
  }
  if (fields.fidoFlags.starts_with(" ")) DeleteChars(fields.fidoFlags, 1, 1);
  if (fields.fidoFlags.ends_with(" ")) fields.fidoFlags.truncate(fields.fidoFlags.size() - 1);
}

}  // namespace quenlix

#include "fido_to_zc/line_scan.h"

#include <array>
#include <bit>
#include <cstddef>

#include "base/byte_scan.h"
#include "base/short_scan.h"
#include "base/text_utils.h"
#include "formats/packed_message.h"
#include "formats/text_line_kinds.h"

namespace quenlix {

namespace {

template <std::size_t N>
void AppendRoute(Text<N>& route, std::string_view value) {
  if (!route.empty()) route += ' ';
  route += value;
}

// The captured kludges; a later line overwrites an earlier value.
void CaptureKludge(KludgeKind kind, std::string_view value, MessageFields& fields) {
  switch (kind) {
    case KludgeKind::Fmpt:
      fields.fromPoint = ".";
      fields.fromPoint += value;
      break;
    case KludgeKind::Topt:
      fields.toPoint = ".";
      fields.toPoint += value;
      break;
    case KludgeKind::MsgId: fields.msgId = value; break;
    case KludgeKind::Pid: fields.mailer = value; break;
    case KludgeKind::Intl: fields.intl = value; break;
    case KludgeKind::Flags: fields.fidoFlags = value; break;
    case KludgeKind::Reply: fields.replyId = value; break;
    case KludgeKind::Charset: fields.charset = value; break;
    case KludgeKind::OrigId: fields.orgId = value; break;
    case KludgeKind::OrigRef: fields.orgRef = value; break;
    case KludgeKind::ReplyAddr: fields.replyAddress = value; break;
    case KludgeKind::Tzutc: fields.tzutc = value; break;
    case KludgeKind::Path:
    case KludgeKind::Via:
    case KludgeKind::Other: break;
  }
}

void NoteArmourLine(std::string_view line, MessageFields& fields) {
  switch (ArmourLineOf(line)) {
    case ArmourLine::BeginMessage: fields.pgpBeginMessage = true; break;
    case ArmourLine::EndMessage: fields.pgpEndMessage = true; break;
    case ArmourLine::BeginSigned: fields.pgpBeginSigned = true; break;
    case ArmourLine::BeginSignature: fields.pgpBeginSignature = true; break;
    case ArmourLine::EndSignature: fields.pgpEndSignature = true; break;
    case ArmourLine::None: break;
  }
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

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

// The index of the first blank in text, npos when there is none: the
// blank behind a kludge's keyword stands at a varying place, where a vector
// compare costs less than a call that searches for it.
std::size_t FindBlank(std::string_view text) {
  const std::size_t found =
      FindStopByte(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), StopBytes{' ', ' ', ' '});
  return found < text.size() ? found : std::string_view::npos;
}

// Whether value holds a second kludge mark; the check for a byte below 2
// (a line holds no zero byte) passes over nearly every value at once.
bool HasControlMark(std::string_view value) {
  return HasByteBelow(reinterpret_cast<const std::uint8_t*>(value.data()), value.size(), 2) && Contains(value, "\x01");
}

// A kludge line k: counted, checked for a second 0x01, PATH added to the
// route, a netmail Via noted (and read by readVia), every other kludge
// captured.
void ScanKludgeLine(const KeepRules& rules, MessageFields& fields, std::string_view line, std::uint32_t k,
                    ViaLineReader readVia, LineDecision& decision) {
  ++fields.kludgeCount;
  const std::string_view head = line.substr(0, kKludgeLineLimit);
  const std::size_t blank = FindBlank(head);
  KludgePart joined;
  const KludgeKind kind = KludgeKindOf(head, blank);
  const std::string_view value = KludgeValue(head, blank, joined);

  if (HasControlMark(value)) {
    RecordError(fields, "konfuser Kludge, ", MarkRule::KludgeFaults, rules.markMask);
  }

  if (kind == KludgeKind::Path) {
    if (rules.kludgesOut) decision.keep = false;
    AppendRoute(fields.route, value);
  } else if (kind == KludgeKind::Via && fields.netmail) {
    if (fields.firstVia == 0) fields.firstVia = k;
    if (rules.viaForced) {
      decision.force = true;
    } else {
      decision.keep = false;
    }
    if (readVia != nullptr) readVia(fields, line);
  } else {
    CaptureKludge(kind, value, fields);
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
  if (!IsOriginLine(line)) return;
  fields.originSeen = true;
  fields.originLine = k;
  const std::size_t parenthesis = line.rfind('(');
  fields.originParenthesis =
      parenthesis == std::string_view::npos ? kNoPosition : static_cast<std::int32_t>(lines.start[k] + parenthesis);
}

// Lines beginning "---": a tearline ("--- ") or a PGP armour line.
void NoteDashLine(MessageFields& fields, std::string_view line) {
  if (!IsDashLine(line)) return;
  if (IsTearline(line)) {
    // The first tearline names the mailer unless a PID kludge already
    // did; a later PID overwrites it.
    if (fields.mailer.empty()) fields.mailer = TearlineText(line);
  } else {
    NoteArmourLine(line, fields);
  }
}

// SEEN-BY lines count only behind an origin: before it they are text.
void NoteSeenByLine(const KeepRules& rules, MessageFields& fields, std::string_view line, std::uint32_t k,
                    LineDecision& decision) {
  if (!fields.originSeen || !rules.seenByOut || !IsSeenByLine(line)) return;
  if (fields.firstSeenBy == 0) fields.firstSeenBy = k;
  decision.keep = false;
}

// The first bytes of the lines that a rule of the scan looks at beyond the
// body's: a kludge, an origin line, a tearline or armour line, a SEEN-BY
// line. Any other line is plain text.
constexpr std::array<bool, 256> kRuleLineStart = [] {
  std::array<bool, 256> table{};
  for (const std::uint8_t first : {kKludgeMark, std::uint8_t{' '}, std::uint8_t{'-'}, std::uint8_t{'S'}}) {
    table[first] = true;
  }
  return table;
}();

// Whether no rule of the scan but the body's looks at the line. Every line
// is followed by its zero byte in the text, so the first byte of an empty
// line is 0, and an empty line is plain too: one look at a table for every
// line, without a branch on its length.
bool IsPlainTextStart(std::string_view line) { return !kRuleLineStart[static_cast<std::uint8_t>(*line.data())]; }

}  // namespace

void FindArea(MessageFields& fields, const MessageLines& lines) {
  fields.area.clear();
  if (fields.firstLine <= lines.count) ReadAreaLine(lines.line(fields.firstLine), fields.area);
  fields.netmail = fields.area.empty();
}

void ScanMessageLines(const Settings& settings, MessageFields& fields, MessageLines& lines, ViaLineReader readVia) {
  const KeepRules rules = KeepRulesOf(settings);
  bool inHeaderBlock = true;
  // An echomail with any line at all has text; a netmail is told by its
  // lines (NoteTextLine).
  fields.noTextLines = fields.netmail || lines.count == 0;

  // The sums of the plain lines are kept in locals: through fields, each
  // line would wait for the store of the line before.
  std::uint32_t bodyLength = fields.bodyLength;
  bool plainTextSeen = false;  // a plain line behind the header block that is not empty
  const std::uint32_t count = lines.count;
  for (std::uint32_t k = 1; k <= count; ++k) {
    const std::string_view line = lines.line(k);
    // Behind the header block most lines are plain text, which no rule
    // looks at beyond its first byte: they go into the body as they are.
    if (!inHeaderBlock && IsPlainTextStart(line)) {
      lines.keepInBody[k] = true;
      bodyLength += static_cast<std::uint32_t>(line.size()) + 2;
      plainTextSeen |= !line.empty();
      continue;
    }
    LineDecision decision;

    // The gateway's FROM: line stands in the header block.
    if (!fields.fromLineFound && inHeaderBlock && fields.fromText.empty() && IsGatewayFromLine(line)) {
      fields.fromLineFound = true;
      fields.fromText = GatewaySender(line);
    }

    // Each kind of line is told by its first byte before its text is
    // compared: most lines are plain text and need no comparison at all.
    const char first = line.empty() ? '\0' : line[0];
    if (first == kKludgeMark) {
      ScanKludgeLine(rules, fields, line, k, readVia, decision);
    } else {
      NoteTextLine(fields, line, k, inHeaderBlock);
    }
    if (first == ' ') NoteOriginLine(fields, lines, line, k);
    if (first == '-') NoteDashLine(fields, line);
    if (inHeaderBlock && rules.kludgesOut) decision.keep = false;
    if (first == 'S') NoteSeenByLine(rules, fields, line, k, decision);

    const bool inBody = decision.keep || decision.force;
    lines.keepInBody[k] = inBody;
    if (inBody) bodyLength += static_cast<std::uint32_t>(line.size()) + 2;
  }
  fields.bodyLength = bodyLength;
  // Such a line is text of a netmail too (NoteTextLine).
  if (fields.netmail && plainTextSeen) fields.noTextLines = false;
}

void FindMsgIdAddress(MessageFields& fields) {
  // The address ends at the first blank or "@"; the one loop that finds
  // that end also sees whether a colon and a slash stand in front of it, as
  // find_first_of and find would call the library for a few bytes each.
  const std::string_view id = fields.msgId.view();
  std::size_t end = 0;
  bool colon = false;
  bool slash = false;
  for (; end < id.size(); ++end) {
    const char c = id[end];
    if (c == ' ' || c == '@') break;
    colon |= c == ':';
    slash |= c == '/';
  }
  std::string_view address = id.substr(0, end);
  if (!colon || !slash) {
    fields.msgIdAddress.clear();
    return;
  }
  // Point 0 is the node itself.
  if (address.ends_with(".0")) address.remove_suffix(2);
  fields.msgIdAddress = address;
}

void MakeFidoFlags(MessageFields& fields) {
  // The set bits from the lowest up; most messages have one or two.
  for (unsigned bits = fields.attribute; bits != 0; bits &= bits - 1) {
    const auto bit = static_cast<std::size_t>(std::countr_zero(bits));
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

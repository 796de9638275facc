#include "fido_to_zc/line_scan.h"

#include <cstddef>
#include <cstring>

#include "base/text_utils.h"
#include "formats/packed_message.h"

namespace quenlix {

namespace {

constexpr char kKludgeMark = '\x01';

// Kludge lines are looked at over their first 256 bytes; keyword and value
// are kept to 80 bytes each.
constexpr std::size_t kKludgeLineLimit = 256;
constexpr std::size_t kKludgePartLimit = 80;

// A keyword or value of a kludge line, at most 80 bytes; no more of it is
// filled than it holds (every kludge line of a message passes through).
struct KludgePart {
  char bytes[kKludgePartLimit];
  std::size_t size = 0;
  std::string_view view() const { return std::string_view(bytes, size); }
};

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
  } else if (keyword == "\x01" "TZUTC") {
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

}  // namespace

void FindArea(MessageFields& fields, const MessageLines& lines) {
  fields.area.clear();
  if (fields.firstLine <= lines.count) {
    std::string_view line = lines.line(fields.firstLine);
    const Text255 upper = UpperCase(line.substr(0, 255));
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
  const bool kludgesOut = !settings.kludge.on || settings.kludge.header;
  const bool viaForced = settings.via.on && !settings.via.header;
  const bool seenByOut = !settings.seenBy.on || settings.seenBy.header;
  const std::uint8_t markMask = settings.markError;

  // The header block: line 1 up to firstLine and the kludge lines that
  // follow them without a gap.
  bool inHeaderBlock = true;
  fields.noTextLines = true;

  for (std::uint32_t k = 1; k <= lines.count; ++k) {
    const std::string_view line = lines.line(k);
    bool keep = true;
    bool force = false;

    if (!fields.fromLineFound && inHeaderBlock && fields.fromText.empty() &&
        IsGatewayFromLine(line)) {
      fields.fromLineFound = true;
      // The byte behind the colon is the blank of "FROM: "; it is skipped
      // without a look.
      fields.fromText = line.size() > 6 ? line.substr(6) : std::string_view();
    }

    if (!line.empty() && line[0] == kKludgeMark) {
      ++fields.kludgeCount;
      const std::string_view head = line.substr(0, kKludgeLineLimit);
      const std::size_t blank = head.find(' ');
      const std::string_view keywordText = head.substr(0, blank).substr(0, kKludgePartLimit);
      std::string_view rawValue;
      if (blank != std::string_view::npos) {
        rawValue = head.substr(blank + 1).substr(0, kKludgePartLimit);
      }
      // A kludge split over LF (some editors wrap long lines) keeps its
      // value in one piece.
      KludgePart joined;
      std::string_view value = rawValue;
      if (rawValue.find('\n') != std::string_view::npos) {
        for (char c : rawValue) {
          if (c != '\n') joined.bytes[joined.size++] = c;
        }
        value = joined.view();
      }
      KludgePart upper;
      std::memcpy(upper.bytes, keywordText.data(), keywordText.size());
      upper.size = keywordText.size();
      UpperCaseInPlace(upper.bytes, upper.size);
      std::string_view keyword = upper.view();
      if (keyword.ends_with(":")) keyword.remove_suffix(1);

      if (Contains(value, "\x01")) {
        RecordError(fields, "konfuser Kludge, ", MarkRule::KludgeFaults, markMask);
      }

      if (keyword == "\x01" "PATH") {
        if (kludgesOut) keep = false;
        AppendRoute(fields.route, value);
      } else if (keyword == "\x01" "VIA" && fields.netmail) {
        if (fields.firstVia == 0) fields.firstVia = k;
        if (viaForced) {
          force = true;
        } else {
          keep = false;
        }
        if (readVia != nullptr) readVia(fields, line);
      } else {
        CaptureKludge(keyword, value, fields);
      }
    } else {
      if (k > fields.firstLine) inHeaderBlock = false;
      if (k > 1 && fields.netmail && !line.empty()) fields.noTextLines = false;
    }

    if (!fields.netmail) fields.noTextLines = false;

    if (line.starts_with(kOriginStart)) {
      fields.originSeen = true;
      fields.originLine = k;
      const std::size_t parenthesis = line.rfind('(');
      fields.originParenthesis = parenthesis == std::string_view::npos
                                     ? kNoPosition
                                     : static_cast<std::int32_t>(lines.start[k] + parenthesis);
    }

    if (line.starts_with("---")) {
      if (line.size() >= 4 && line[3] == ' ') {
        // The first tearline names the mailer unless a PID kludge already
        // did; a later PID overwrites it.
        if (fields.mailer.empty()) fields.mailer = line.substr(4);
      } else {
        NoteArmourLine(line, fields);
      }
    }

    if (inHeaderBlock && kludgesOut) keep = false;

    if (fields.originSeen && seenByOut && line.starts_with(kSeenByStart)) {
      if (fields.firstSeenBy == 0) fields.firstSeenBy = k;
      keep = false;
    }

    if (keep || force) {
      lines.keepInBody[k] = true;
      fields.bodyLength += static_cast<std::uint32_t>(line.size()) + 2;
    } else {
      lines.keepInBody[k] = false;
    }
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

#include "fido_to_zc/zconnect_message_output.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "base/byte_scan.h"
#include "base/short_scan.h"
#include "config/settings.h"
#include "formats/packed_message.h"

namespace quenlix {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A header value never carries a line end or another control byte from the
// packet: a host reader that takes a bare LF for a line end would see a
// header line, or a whole message, of the sender's making. An LF is dropped
// (a value wrapped over LF stays in one piece, as the kludge values are
// read); every other byte below 0x20 but TAB becomes "_", as in the
// packet's header texts. The body keeps its bytes. The values are nearly
// always clean: the scan passes over the bytes from 0x20 up, and TAB, the
// one byte below that stays, is written with the run it stands in.
// Writes value by that rule up to its last piece without such a byte, which
// it returns for the caller to write with the line end behind it.
std::string_view WriteHeaderValueHead(platform::OutputFile& out, std::string_view value) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(value.data());
  std::size_t start = 0;
  std::size_t i = 0;
  while ((i += FindByteBelow(bytes + i, value.size() - i, 0x20)) < value.size()) {
    const std::uint8_t byte = bytes[i];
    if (byte != '\t') {
      out.write(value.substr(start, i - start));
      if (byte != '\n') out.put('_');
      start = i + 1;
    }
    ++i;
  }
  return value.substr(start);
}

// Whether value goes into the header as it stands: no byte below 0x20,
// as nearly every value is.
bool IsCleanHeaderValue(std::string_view value) {
  return !HasByteBelow(reinterpret_cast<const std::uint8_t*>(value.data()), value.size(), 0x20);
}

// A header line, name (with its ": ") and value by the rule of
// WriteHeaderValueHead. A clean value that fits into the output buffer
// goes in with its name and CR LF in one piece; the name's length is known
// here, so its copy needs no call.
template <std::size_t N>
void HeaderLine(platform::OutputFile& out, const char (&nameAndBlank)[N], std::string_view value) {
  constexpr std::size_t kNameSize = N - 1;
  const std::size_t size = kNameSize + value.size() + 2;
  if (char* to = out.room(size); to != nullptr && IsCleanHeaderValue(value)) {
    std::memcpy(to, nameAndBlank, kNameSize);
    if (!value.empty()) std::memcpy(to + kNameSize, value.data(), value.size());
    to[size - 2] = '\r';
    to[size - 1] = '\n';
    out.commit(size);
    return;
  }
  out.write(std::string_view(nameAndBlank, kNameSize));
  out.writeLine(WriteHeaderValueHead(out, value));
}

// The header line of a field's text. Most field values are short, and a
// copy of a length that varies from line to line costs more than its
// bytes: a short one is copied as the text's first kShortValue bytes, all
// inside the text, into room that holds them; only its own bytes and the
// CR LF behind them are taken.
template <std::size_t N, std::size_t Capacity>
void HeaderLine(platform::OutputFile& out, const char (&nameAndBlank)[N], const Text<Capacity>& value) {
  constexpr std::size_t kShortValue = Capacity < 64 ? Capacity : 64;
  constexpr std::size_t kNameSize = N - 1;
  char* const to = value.size() <= kShortValue ? out.room(kNameSize + kShortValue + 2) : nullptr;
  if (to != nullptr && IsCleanHeaderValue(value)) {
    const std::size_t size = kNameSize + value.size() + 2;
    std::memcpy(to, nameAndBlank, kNameSize);
    std::memcpy(to + kNameSize, value.data(), kShortValue);
    to[size - 2] = '\r';
    to[size - 1] = '\n';
    out.commit(size);
    return;
  }
  HeaderLine(out, nameAndBlank, value.view());
}

void FixedLine(platform::OutputFile& out, std::string_view line) { out.writeLine(line); }

// The LEN line; its digits, clean by their making, go straight into the
// output buffer when it has room for the longest.
void WriteLengthLine(platform::OutputFile& out, std::uint64_t length) {
  constexpr std::string_view kName = "LEN: ";
  constexpr std::size_t kMostDigits = 20;  // of a 64-bit length
  if (char* const to = out.room(kName.size() + kMostDigits + 2)) {
    std::memcpy(to, kName.data(), kName.size());
    char* const end = std::to_chars(to + kName.size(), to + kName.size() + kMostDigits, length).ptr;
    end[0] = '\r';
    end[1] = '\n';
    out.commit(static_cast<std::size_t>(end + 2 - to));
    return;
  }
  char digits[kMostDigits];
  const char* const digitsEnd = std::to_chars(digits, digits + sizeof digits, length).ptr;
  HeaderLine(out, "LEN: ", std::string_view(digits, static_cast<std::size_t>(digitsEnd - digits)));
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool IsKludgeLine(std::string_view line) { return !line.empty() && line[0] == kKludgeMark; }

// One kept line of the body with its CR LF; hosts that hide 0x01 lines
// show kludges written as "@" lines. withLineEnd is false only for the last
// line of a long text's head that its middle goes on.
void WriteBodyLine(platform::OutputFile& out, std::string_view line, bool transformKludge, bool withLineEnd) {
  if (transformKludge && IsKludgeLine(line)) {
    out.put('@');
    line.remove_prefix(1);
  }
  if (withLineEnd) {
    out.writeLine(line);
  } else {
    out.write(line);
  }
}

// Most lines are short: a line of at most this many bytes is moved with a
// copy of this fixed size (a few vector moves, no branch on its length), the
// bytes behind it overwritten by the lines that follow.
constexpr std::size_t kShortLine = 80;

// The kept lines from line 1 on, each with its CR LF, straight into the
// output buffer while they fit into the room taken there for the body's
// bytes (the body's length, as summed for LEN): the bytes of
// WriteBodyLine without a check of the file for every line. Returns the
// first line not written.
std::uint32_t FillBodyLines(platform::OutputFile& out, std::size_t bodyBytes, const MessageLines& lines,
                            bool transformKludge) {
  // The room has a short line's copy to spare behind the body.
  char* const room = out.room(bodyBytes + kShortLine);
  if (room == nullptr || lines.count == 0) return 1;
  // The lines stand in the text in their order, each with its zero byte:
  // a fixed-size copy reads nothing behind the last line's zero byte.
  const char* const textEnd = lines.line(lines.count).end() + 1;
  char* to = room;
  std::size_t left = bodyBytes;
  std::uint32_t k = 1;
  for (; k <= lines.count; ++k) {
    if (!lines.keepInBody[k]) continue;
    const std::string_view line = lines.line(k);
    if (line.size() + 2 > left) break;  // a length summed otherwise: the rest goes line by line
    if (line.size() <= kShortLine && kShortLine <= static_cast<std::size_t>(textEnd - line.data())) {
      std::memcpy(to, line.data(), kShortLine);
    } else if (!line.empty()) {
      std::memcpy(to, line.data(), line.size());
    }
    if (transformKludge && IsKludgeLine(line)) to[0] = '@';
    to[line.size()] = '\r';
    to[line.size() + 1] = '\n';
    to += line.size() + 2;
    left -= line.size() + 2;
  }
  out.commit(static_cast<std::size_t>(to - room));
  return k;
}

// The lines kept in the body; a long text's middle goes in behind its
// head's last line (which it ends, when the head holds only the start of
// line 1). firstLineKept: line 1 is in the body.
void WriteBody(const Settings& settings, InputBlock& input, platform::OutputFile& out, const MessageFields& fields,
               const MessageLines& lines, const LongText* longText, bool firstLineKept) {
  // The line the middle goes in behind (0: before line 1), or none.
  constexpr std::uint32_t kNoMiddle = 0xFFFFFFFF;
  const std::uint32_t middleBehind = longText != nullptr ? longText->headLines : kNoMiddle;
  if (middleBehind == 0) WriteLongTextMiddle(input, out, *longText, settings, fields.lineTables, firstLineKept);
  std::uint32_t k = 1;
  if (longText == nullptr) k = FillBodyLines(out, fields.bodyLength, lines, settings.transformKludge);
  for (; k <= lines.count; ++k) {
    if (k != middleBehind) {
      if (lines.keepInBody[k]) WriteBodyLine(out, lines.line(k), settings.transformKludge, true);
      continue;
    }
    if (lines.keepInBody[k]) WriteBodyLine(out, lines.line(k), settings.transformKludge, !longText->headEndsInLine);
    WriteLongTextMiddle(input, out, *longText, settings, fields.lineTables, firstLineKept);
  }
}

}  // namespace

void WriteListHeaderLines(platform::OutputFile& zconnect, std::string_view name, std::string_view list) {
  while (!list.empty()) {
    if (list.front() == '\r') list.remove_prefix(1);
    const std::size_t next = list.find('\r');
    const std::string_view item = list.substr(0, next);
    if (!item.empty()) {
      zconnect.write(name);
      zconnect.write(": ");
      zconnect.writeLine(WriteHeaderValueHead(zconnect, item));
    }
    if (next == std::string_view::npos) break;
    list.remove_prefix(next);
  }
}

void WriteKludgeHeaderLines(platform::OutputFile& zconnect, const MessageFields& fields, const MessageLines& lines) {
  if (fields.faulty) return;
  // The kludges at the top of the text; line 1 may be the AREA line, which
  // is passed over without ending the run.
  for (std::uint32_t k = 1; k <= lines.count; ++k) {
    const std::string_view line = lines.line(k);
    if (!IsKludgeLine(line)) {
      if (k == 1) continue;
      break;
    }
    HeaderLine(zconnect, "F-Kludge: ", line.substr(1));
  }
}

void WriteSeenByHeaderLines(platform::OutputFile& zconnect, const MessageFields& fields, const MessageLines& lines) {
  if (fields.faulty || fields.firstSeenBy == 0) return;
  for (std::uint32_t k = fields.firstSeenBy; k <= lines.count; ++k) {
    const std::string_view line = lines.line(k);
    if (IsKludgeLine(line)) break;  // the PATH kludge behind the SEEN-BY lines
    HeaderLine(zconnect, "F-SeenBy: ", line.size() > 9 ? line.substr(9) : std::string_view());
  }
}

void WriteViaHeaderLines(platform::OutputFile& zconnect, const MessageFields& fields, const MessageLines& lines) {
  if (fields.faulty || fields.firstVia == 0) return;
  for (std::uint32_t k = fields.firstVia; k <= lines.count; ++k) {
    const std::string_view line = lines.line(k);
    if (line.starts_with("\x01"
                         "Via "))
      HeaderLine(zconnect, "F-Via: ", line.substr(5));
  }
}

void WriteZConnectMessage(const Settings& settings, InputBlock& input, platform::OutputFile& zconnect,
                          const MessageFields& fields, const MessageLines& lines, const LongText* longText) {
  platform::OutputFile& out = zconnect;
  const std::string_view flags = fields.fidoFlags.view();

  HeaderLine(out, "EMP: ", fields.receiverText);
  HeaderLine(out, "ABS: ", fields.senderText);
  HeaderLine(out, "BET: ", fields.subjectText);
  HeaderLine(out, "EDA: ", fields.edaText);
  HeaderLine(out, "MID: ", fields.msgId);  // also when empty: the host expects the line
  HeaderLine(out, "ROT: ", fields.route);
  if (!fields.replyId.empty()) HeaderLine(out, "BEZ: ", fields.replyId);
  if (fields.fileAttach && !fields.fileName.empty()) HeaderLine(out, "FILE: ", fields.fileName);
  if (!fields.mailer.empty()) HeaderLine(out, "MAILER: ", fields.mailer);
  if (fields.netmail && (Contains(flags, "RRQ") || Contains(flags, "ARQ"))) FixedLine(out, "EB:");
  if (Contains(flags, "PGPC")) FixedLine(out, "CRYPT: PGP");
  if (Contains(flags, "PGPS")) FixedLine(out, "SIGNED: PGPCLEAR");
  FixedLine(out, "X_C:");
  FixedLine(out, "X-XP-NTP: 30");
  if (!fields.netmail) HeaderLine(out, "X-XP-FTO: ", fields.toName);
  if (fields.fileAttach) FixedLine(out, "X-XP-ATT: 10");
  if (fields.crash) FixedLine(out, "X-XP_F: 8");
  if (!fields.charset.empty()) HeaderLine(out, "X-Charset: ", fields.charset);
  if (!fields.orgCharset.empty()) HeaderLine(out, "X-OrgCharSet: ", fields.orgCharset);
  if (!fields.orgDate.empty()) HeaderLine(out, "X-OrgDat: ", fields.orgDate);
  if (!fields.orgId.empty()) HeaderLine(out, "X-XP-ORGMID: ", fields.orgId);
  if (!fields.orgRef.empty()) HeaderLine(out, "X-XP-ORGREF: ", fields.orgRef);
  if (!flags.empty()) HeaderLine(out, "X-Fido-Flags: ", fields.fidoFlags);
  if (settings.kludge.header) WriteKludgeHeaderLines(out, fields, lines);
  if (!fields.netmail && settings.seenBy.header) WriteSeenByHeaderLines(out, fields, lines);
  if (fields.netmail && settings.via.header) WriteViaHeaderLines(out, fields, lines);
  if (!fields.keywordText.empty()) WriteListHeaderLines(out, "Stichwort", fields.keywordText);
  if (!fields.errorText.empty()) HeaderLine(out, "ERR: ", fields.errorText);

  // A cut line 1 goes on in the middle: the body keeps or drops the middle's
  // part of it as it does line 1.
  const bool firstLineKept = lines.count >= 1 && lines.keepInBody[1];
  std::uint64_t length = fields.bodyLength;
  if (longText != nullptr) length += MiddleBodyLength(*longText, firstLineKept);
  WriteLengthLine(out, length);
  out.write(kLineEnd);
  WriteBody(settings, input, out, fields, lines, longText, firstLineKept);
}

}  // namespace quenlix

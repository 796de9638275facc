#include "zc_to_fido/control_lines.h"

#include <array>

#include "base/date_shift.h"
#include "base/text_utils.h"
#include "formats/zconnect_reader.h"
#include "zc_to_fido/message_attributes.h"

namespace quenlix {

namespace {

constexpr std::string_view kKludge = "\x01";
// The whole subject in the text, in the form of the header lines that
// gateways put at the top of a text (as the "To: " line): readers show it
// as the text's first line, and a gateway to the Internet finds it there.
constexpr std::string_view kSubjectLabel = "Subject: ";

// One step of the serial of a later copy: rotated right by one bit, plus 1.
std::uint32_t NextSerial(std::uint32_t serial) { return ((serial >> 1) | (serial << 31)) + 1u; }

// The longest cycle of NextSerial. Read modulo 2^32 - 1, the rotation is a
// multiplication by the inverse of 2, whose 32nd power is 1, and over 32
// steps the increments, rotated along, add up to 1 + 2 + ... + 2^31 =
// 2^32 - 1, which is 0 there: every serial comes back after a divisor of 32
// steps. Only the passage through ffffffff, whose increment wraps to
// 00000000 in 32 bits, takes one step more; 00000001 needs 33.
constexpr std::uint32_t kLongestSerialCycle = 33;

// serial stepped count times. The counter is that of the whole buffer, so
// stepping it out would grow with the square of the packed messages; the
// serial's own cycle (found in at most 33 steps) gives the same value after
// count modulo its length.
std::uint32_t SteppedSerial(std::uint32_t serial, std::uint32_t count) {
  // orbit[i]: the serial stepped i times, noted on the walk that finds the
  // cycle, so that the result needs no second walk.
  std::array<std::uint32_t, kLongestSerialCycle> orbit;
  std::uint32_t cycle = 0;
  std::uint32_t walked = serial;
  do {
    orbit[cycle] = walked;
    walked = NextSerial(walked);
    ++cycle;
  } while (walked != serial && cycle < kLongestSerialCycle);
  if (walked == serial) return orbit[count % cycle];  // always, by the argument above
  for (std::uint32_t i = 0; i < count; ++i) serial = NextSerial(serial);
  return serial;
}

// A netmail from one zone into another needs its INTL line whatever the
// packet's zones are: a point sends all of it through its boss, in its own
// zone, and without INTL the next system routes the mail by the fixed part,
// which has no zone, into the wrong zone. A sender without a zone says
// nothing about it; the packet's zones decide then.
bool CrossesZones(const ZConnectFields& fields) { return fields.fromZone != 0 && fields.toZone != fields.fromZone; }

template <typename... Parts>
void Line(MessageWriter& out, Parts... parts) {
  AppendLineParts(out, parts...);
}

}  // namespace

const PathDefinition* FindAreaForBoard(const Settings& settings, std::string_view receiver3D, std::string_view name,
                                       std::size_t& removed) {
  removed = 0;
  if (settings.boardPathGiven && !settings.ignoreH) {
    std::string_view path = settings.boardPath.view();
    if (!path.empty() && name.starts_with(path)) removed = path.size();
    return nullptr;
  }
  for (const PathDefinition& definition : settings.paths) {
    if (definition.pattern.empty() || definition.boardPath.empty()) continue;
    if (!receiver3D.starts_with(definition.pattern.view())) continue;
    if (!name.starts_with(definition.boardPath.view())) continue;
    removed = definition.boardPath.size();
    return &definition;
  }
  return nullptr;
}

FieldText OutgoingMessageId(std::string_view messageId, bool seenBefore, bool personal, bool newMsgId,
                            std::uint32_t packedMessages) {
  FieldText id(messageId);
  if (!seenBefore || !(personal || newMsgId) || messageId.size() < 8) return id;
  std::string_view head = messageId.substr(0, messageId.size() - 8);
  std::uint32_t serial = 0;
  if (!ReadHexLong(messageId.substr(messageId.size() - 8), serial)) return id;
  serial = SteppedSerial(serial, packedMessages);
  id = head;
  id.append(HexLong(serial).view());
  return id;
}

std::string_view ChrsName(std::string_view declaredCharset) {
  struct Name {
    std::string_view zconnect;
    std::string_view chrs;
  };
  static constexpr Name kNames[] = {
      {"ISO1", "LATIN-1 2"},   {"ISO15", "LATIN-9 2"}, {"UTF-8", "UTF-8 4"},
      {"US-ASCII", "ASCII 1"}, {"IBM437", "IBMPC 2"},  {"IBMPC", "IBMPC 2"},
  };
  for (const Name& name : kNames) {
    if (name.zconnect == declaredCharset) return name.chrs;
  }
  return declaredCharset;
}

std::string_view ChrsValue(const ZConnectFields& fields) {
  return fields.charset.empty() ? ChrsName(fields.declaredCharset.view()) : fields.charset.view();
}

bool IsUtf8Chrs(std::string_view chrs) {
  // The name is the first word; its level follows behind a blank.
  std::string_view name = chrs.substr(0, FindChar(chrs, ' '));
  return IsUpperCaseOf(name, "UTF-8");
}

Text<8> TzutcValue(int offsetMinutes) {
  Text<8> value;
  if (offsetMinutes < 0) value.append('-');
  const auto magnitude = static_cast<std::uint32_t>(offsetMinutes < 0 ? -offsetMinutes : offsetMinutes);
  AppendZeroPadded<2>(value, magnitude / 60);
  AppendZeroPadded<2>(value, magnitude % 60);
  return value;
}

FieldText ProgramIdentification(const Settings& settings, std::string_view mailer) {
  if (settings.ownPid) return FieldText(settings.ownPid->view());
  constexpr std::string_view kCrossPoint = "CrossPoint v";
  if (!mailer.starts_with(kCrossPoint)) return FieldText(mailer);
  std::string_view rest = mailer.substr(kCrossPoint.size());  // behind the first " v"
  std::size_t blank = FindChar(rest, ' ');
  std::string_view version = blank == std::string_view::npos ? std::string_view() : rest.substr(0, blank);
  if (version.size() > 7) version = version.substr(0, 7);
  FieldText pid(settings.os2Host ? "XP/2 " : "XP+");
  pid.append(version);
  return pid;
}

void MakeKludgeValues(const Settings& settings, ZConnectFields& fields) {
  fields.mailer = ProgramIdentification(settings, fields.mailer.view());
  // The zone the date of the fixed part is in: that of the EDA value, which
  // behind its 14 digits names it. An EDA without a readable zone gives a
  // date whose zone nobody knows, and no line.
  fields.tzutc.clear();
  int offsetMinutes = 0;
  if (settings.tzutc && fields.edaText.size() > 14 &&
      ZoneOffsetMinutes(fields.edaText.view().substr(14), offsetMinutes)) {
    fields.tzutc = TzutcValue(offsetMinutes);
  }
  fields.kludgeValuesMade = true;
}

void WriteCarbonCopyLines(const ControlLineContext& context, std::string_view receiver, MessageWriter& out) {
  LineText collected;
  for (std::size_t i = 0; i < context.table.count(); ++i) {
    std::string_view line = context.table.line(i).view();
    std::size_t colon = FindChar(line, ':');
    if (colon == std::string_view::npos) continue;  // the header scan stops the run first
    const std::string_view name = line.substr(0, colon);
    // A line that ends at its colon lists the colon itself, as the host does.
    FieldText value(colon + 1 == line.size()   ? line.substr(colon)
                    : colon + 2 <= line.size() ? line.substr(colon + 2)
                                               : std::string_view());
    FindAreaForBoard(context.settings, context.addresses.receiver3D.view(), value);
    std::size_t at = FindChar(value.view(), '@');
    if (at != std::string_view::npos) value.truncate(at);
    if (!collected.empty() && collected.size() + value.size() > 70) {
      collected.truncate(collected.size() - 2);
      Line(out, "cc: ", collected.view());
      collected.clear();
    }
    if (IsReceiverName(name) && value.view() != receiver) {
      collected.append(value.view());
      collected.append(", ");
    }
  }
  if (collected.size() > 1) collected.truncate(collected.size() - 2);
  if (!collected.empty()) Line(out, "cc: ", collected.view());
}

namespace {

// The FLAGS value with the flags of a file attach and of PGP mail.
void CompleteFlagText(const Settings& settings, ZConnectFields& fields) {
  if (fields.fileAttach) AppendFlagName(fields.flagText, "KFS");
  if (settings.pgpKludge) {
    if (fields.pgpEncrypted) AppendFlagName(fields.flagText, "PGPC");
    if (fields.pgpSigned) AppendFlagName(fields.flagText, "PGPS");
  }
  if (fields.flagText.back() == ' ') fields.flagText.truncate(fields.flagText.size() - 1);
}

// AREA for echomail; INTL, TOPT and FMPT for netmail.
void WriteAddressLines(const ControlLineContext& context, ZConnectFields& fields, MessageWriter& out) {
  fields.currentPathDefinition = nullptr;
  if (!fields.personal) {
    fields.currentPathDefinition =
        FindAreaForBoard(context.settings, context.addresses.receiver3D.view(), fields.receiver);
    Line(out, "AREA:", fields.receiver.view());
  }
  if (fields.personal && (context.addresses.zoneCrossing || CrossesZones(fields))) {
    Line(out, kKludge, "INTL ", fields.toAddressText.view(), " ", fields.fromAddressText.view());
  }
  if (fields.personal && fields.toPoint != 0) {
    Line(out, kKludge, "TOPT ", IntToText(fields.toPoint).view());
  }
  if (fields.personal && fields.fromPoint != 0) {
    Line(out, kKludge, "FMPT ", IntToText(fields.fromPoint).view());
  }
}

// MSGID, REPLY, PID, FLAGS, CHRS, TZUTC, ORIGID and ORIREF.
void WriteKludgeLines(const Settings& settings, std::string_view outgoingId, ZConnectFields& fields,
                      MessageWriter& out) {
  Line(out, kKludge, "MSGID: ", outgoingId);
  if (!fields.reference.empty()) Line(out, kKludge, "REPLY: ", fields.reference.view());
  if (!fields.kludgeValuesMade) MakeKludgeValues(settings, fields);
  if (!fields.mailer.empty()) Line(out, kKludge, "PID: ", fields.mailer.view());
  // No TID line: the support contact's name is not configured on this system.
  if (!fields.flagText.empty()) Line(out, kKludge, "FLAGS", fields.flagText.view());
  // X-Charset carries the CHRS name as -fz wrote it; a set declared the
  // ZConnect 3.1 way counts only without it.
  std::string_view charset = ChrsValue(fields);
  if (!charset.empty()) Line(out, kKludge, "CHRS: ", charset);
  if (!fields.tzutc.empty()) Line(out, kKludge, "TZUTC: ", fields.tzutc.view());
  if (!fields.origId.empty()) Line(out, kKludge, "ORIGID: ", fields.origId.view());
  if (!fields.origRef.empty()) Line(out, kKludge, "ORIREF: ", fields.origRef.view());
}

// The gateway's own header at the top of the text: its To line, the
// configured header lines, the whole subject, an empty line.
void WriteGatewayHeader(const ControlLineContext& context, const ZConnectFields& fields, MessageWriter& out) {
  const Settings& settings = context.settings;
  Line(out, "To: ", fields.gatewayAddress.view());
  for (int i = 0; i < settings.gateHeaderCount && i < static_cast<int>(settings.gateHeader.size()); ++i) {
    const Text<96>& header = settings.gateHeader[static_cast<std::size_t>(i)];
    if (header.empty()) break;
    AppendTextLine(out, header.view());
  }
  if (!context.wholeSubject.empty()) Line(out, kSubjectLabel, context.wholeSubject);
  AppendTextLine(out, "");
}

}  // namespace

void WriteControlLines(const ControlLineContext& context, ZConnectFields& fields, MessageWriter& out) {
  const Settings& settings = context.settings;
  // Only a later copy can get a new serial; the first goes out with the
  // MID as it is, without a copy of it.
  FieldText stepped;
  std::string_view outgoingId = context.messageId;
  if (context.seenBefore && (fields.personal || settings.newMsgId)) {
    stepped = OutgoingMessageId(context.messageId, context.seenBefore, fields.personal, settings.newMsgId,
                                context.packedMessages);
    outgoingId = stepped.view();
  }
  CompleteFlagText(settings, fields);
  WriteAddressLines(context, fields, out);
  WriteKludgeLines(settings, outgoingId, fields, out);
  if (fields.gateway) WriteGatewayHeader(context, fields, out);
  if (settings.carbonCopy && fields.receiverCount > 1) {
    WriteCarbonCopyLines(context, fields.receiver.view(), out);
  }
  if (!fields.gateway && !context.wholeSubject.empty()) {
    Line(out, kSubjectLabel, context.wholeSubject);
    AppendTextLine(out, "");
  }
}

}  // namespace quenlix

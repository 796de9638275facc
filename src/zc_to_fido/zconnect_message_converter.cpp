#include "zc_to_fido/zconnect_message_converter.h"

#include <cstring>

#include "base/byte_scan.h"
#include "base/date_shift.h"
#include "base/little_endian.h"
#include "base/run_log.h"
#include "base/text_utils.h"
#include "config/run.h"
#include "formats/fido_address.h"
#include "formats/input_reader.h"
#include "formats/packed_message.h"
#include "zc_to_fido/buffer_conversion.h"
#include "zc_to_fido/control_lines.h"
#include "zc_to_fido/distribution_list.h"
#include "zc_to_fido/end_lines.h"
#include "zc_to_fido/file_request.h"
#include "zc_to_fido/message_attributes.h"
#include "zc_to_fido/message_writer.h"
#include "zc_to_fido/zconnect_reader.h"

namespace quenlix {

namespace {

constexpr int kFaultyBufferStatus = 10;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
// A long text is written in pieces of this size while more than a block of
// it is still to come; the last three bytes stay for the line joining and
// the end-line rules, which look back that far.
constexpr std::size_t kTextChunk = 32768;
constexpr std::size_t kTextKeep = 3;
// The room for the text from its place in the message buffer on.
constexpr std::size_t kTextRoom = kMessageBufferSize - kPackedMessageHeaderSize;

// The part of text before its first "@" (all of it when there is none) and
// the part behind it.
std::string_view BeforeAt(std::string_view text) { return text.substr(0, FindChar(text, '@')); }
std::string_view AfterAt(std::string_view text) {
  std::size_t at = FindChar(text, '@');
  return at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
}

// ---- The header ----

// One header line other than a receiver, name upper-cased. Later lines of a
// name overwrite earlier ones; X-FIDO-FLAGS values add up.
void TakeHeaderLine(std::string_view n, std::string_view value, ZConnectFields& f,
                    Text<160>& messageId) {
  if (n == "X-XP-FTO") {
    f.fidoTo = value;
  } else if (n == "ABS") {
    f.sender = value;
  } else if (n == "BET") {
    f.subjectText = value;
  } else if (n == "MID") {
    messageId = value;
  } else if (n == "BEZ") {
    f.reference = value;
  } else if (n == "EDA") {
    f.edaText = value;
  } else if (n == "MAILER") {
    f.mailer = value;
  } else if (n == "X-XP-ATT") {
    // The host marks the attach in the third character; the file name is
    // the subject as it stands at this line.
    if (value.size() >= 3 && value[2] == '1') {
      f.fileAttach = true;
      f.attachSubject = f.subjectText;
    }
  } else if (n == "X-CHARSET") {
    f.charset = value;
  } else if (n == "X-FIDO-FLAGS") {
    f.flagText.append(' ');
    f.flagText.append(value);
  } else if (n == "X-XP-ORGMID") {
    f.origId = value;
  } else if (n == "X-XP-ORGREF") {
    f.origRef = value;
  } else if (n == "CRYPT") {
    if (value == "PGP") f.pgpEncrypted = true;
  } else if (n == "SIGNED") {
    if (value == "PGPCLEAR") f.pgpSigned = true;
  } else if (n == "LEN") {
    ReadTextNumber(value, f.bodyLength);
  } else if (n == "EB") {
    f.receiptRequested = true;
  } else if (n == "STAT") {
    if (value == "EB") f.isReceipt = true;
  }
}

// The sender's name and address: ABS without "@" is a mail of this point,
// from FromAdr.
void TakeSender(const Settings& settings, ZConnectFields& f) {
  if (FindChar(f.sender.view(), '@') == std::string_view::npos) {
    f.sender.append('@');
    f.sender.append(settings.fromAdr.view());
  }
  f.fromAddressText = AfterAt(f.sender.view());
  f.sender = BeforeAt(f.sender.view());
  FidoAddress from;
  ParseFidoAddress(f.fromAddressText.view(), from);
  f.fromZone = from.zone;
  f.fromNet = from.net;
  f.fromNode = from.node;
  f.fromPoint = from.point;
}

// Reads what the header says apart from its receivers, once per message:
// the fields every call starts from (conversion.headerFields), the places
// of the EMP lines (conversion.receiverLines) and the MID. Every line is
// split here, so a line without a colon stops the run before anything of
// the message is written.
void ReadHeaderFields(const Settings& settings, RunLog& log, BufferConversion& conversion,
                      HeaderLineTable& table) {
  ZConnectFields f;  // not "ZConnectFields()": that would clear all its bytes first
  Text<160>& messageId = conversion.message.messageId;
  messageId.clear();
  conversion.receiverLines.clear();
  Text255 name;
  std::string_view value;
  for (std::size_t i = 0; i < table.count(); ++i) {
    if (!SplitHeaderLine(table.line(i).view(), name, value)) {
      StopFaultyBuffer(log, conversion, kFaultyBufferStatus);
    }
    if (IsReceiverName(name.view())) {
      conversion.receiverLines.push_back(static_cast<std::uint32_t>(i));
    } else {
      TakeHeaderLine(name.view(), value, f, messageId);
    }
  }
  TakeSender(settings, f);
  conversion.headerFields = f;
}

// The receiver of this call: the first EMP line without the marker, which
// gets it now. Counts every EMP line; one more unmarked line behind it
// means another call is due. An EMP line with an empty value is a receiver
// too: it must not let the next line take its place and be lost itself.
void TakeReceiver(HeaderLineTable& table, const std::vector<std::uint32_t>& receiverLines,
                  ZConnectFields& f) {
  Text255 name;
  std::string_view value;
  bool taken = false;
  for (std::uint32_t i : receiverLines) {
    Text255& line = table.line(i);
    SplitHeaderLine(line.view(), name, value);  // the header read has split it once
    ++f.receiverCount;
    if (name[1] == kConsumedReceiverMark) continue;
    if (taken) {
      f.done = false;
    } else {
      f.receiver = value;
      taken = true;
      line.at(1) = kConsumedReceiverMark;
    }
  }
}

// The fields of this call: the message's header fields, read by its first
// call, and the receiver it handles.
ZConnectFields FieldsOfThisCall(const Settings& settings, RunLog& log, BufferConversion& conversion,
                                HeaderLineTable& table) {
  if (!conversion.message.seenBefore) ReadHeaderFields(settings, log, conversion, table);
  ZConnectFields f = conversion.headerFields;
  f.crash = settings.autoCrash &&
            settings.fromAdr.view().find(settings.toAdr.view()) == std::string_view::npos;
  TakeReceiver(table, conversion.receiverLines, f);
  return f;
}

// ---- The kind of mail ----

// Rewrites a receiver outside FidoNet, mailbox#domain@gateway, into the
// gateway's UUCP user; the mailbox@domain goes into the "To: " line.
void TransformGateway(ZConnectFields& f) {
  Text255 work(f.receiver.view());
  std::size_t p = work.view().find('#');  // 0-based here
  auto insertBlank = [&work](std::size_t at) {
    Text255 result(work.view().substr(0, at));
    result.append(' ');
    result.append(work.view().substr(at));
    work = result;
  };
  if (p == 0 || work[p - 1] != ' ') insertBlank(p);
  else p -= 1;
  if (work[p + 2] != ' ') insertBlank(p + 2);
  std::string_view before = BeforeAt(work.view());
  Text255 address(before.substr(0, p < before.size() ? p : before.size()));
  address.append('@');
  if (p + 3 < before.size()) address.append(before.substr(p + 3));
  f.gatewayAddress = address;
  Text255 receiver("UUCP@");
  receiver.append(AfterAt(work.view()));
  f.receiver = receiver;
  f.gateway = true;
}

// Personal mail or board mail, and what the host asks for in front of the
// subject: crash, flag names, the serial of the MID turned back. Board mail
// without a to-name goes to everybody; an unexpanded list "[name]" reaches
// no one; a gateway receiver is rewritten for the gateway.
void ClassifyMail(const Settings& settings, const PacketAddresses& addresses, MessageState& state,
                  ZConnectFields& f) {
  f.personal = FindChar(f.receiver.view(), '@') != std::string_view::npos;
  SubjectMarkers markers = TakeSubjectMarkers(f.subjectText, f.flagText);
  if (markers.crashMarker && f.personal && addresses.receiver4D.starts_with(settings.toAdr.view())) {
    f.crash = true;
  }
  for (int i = 0; i < markers.serialTurns; ++i) TurnSerialBack(state.messageId);
  if (!f.personal && f.fidoTo.empty()) f.fidoTo = "Alle";
  if (f.receiver.front() == '[') f.skip = true;
  if (settings.transformGate && f.personal && FindChar(f.receiver.view(), '#') != std::string_view::npos) {
    TransformGateway(f);
  }
}

// ---- Addresses ----

// The receiver's address: behind the "@" of personal mail, the sender's
// own for board mail. The sender's part was done with the header fields.
void TakeReceiverAddress(ZConnectFields& f) {
  if (f.personal) {
    f.toAddressText = AfterAt(f.receiver.view());
    f.receiver = BeforeAt(f.receiver.view());
  } else {
    f.toAddressText = f.fromAddressText;
  }
  FidoAddress to;
  ParseFidoAddress(f.toAddressText.view(), to);
  f.toZone = to.zone;
  f.toNet = to.net;
  f.toNode = to.node;
  f.toPoint = to.point;
}

// A mail whose receiver has no zone cannot be routed: it is not sent, and
// the error report goes back to the sender's own address.
void RefuseFaultyMail(Settings& settings, ErrorList& errors, const ZConnectFields& f,
                      std::string_view messageId) {
  Text<64> reportReceiver(f.sender.view());
  reportReceiver.append('@');
  reportReceiver.append(f.fromAddressText.view());
  settings.reportReceiver = reportReceiver;
  ErrorListLine(errors, "*Fehlerhafte Mail wurde nicht gesendet:*");
  std::string line = "Empf\x84nger: ";
  line += f.receiver.view();
  line += " @ ";
  line += f.toAddressText.view();
  ErrorListLine(errors, line);
  ErrorListLine(errors, std::string("Betreff  : ") + f.subjectText.str());
  ErrorListLine(errors, std::string("MsgID    : ") + std::string(messageId));
  ErrorListLine(errors, std::string("Server   : ") + settings.toAdr.str());
  ErrorListLine(errors, "");
}

// The address texts lose their point part: the points travel in the FMPT
// and TOPT lines.
void DropPointParts(ZConnectFields& f) {
  f.fromAddressText.truncate(FindChar(f.fromAddressText.view(), '.'));
  f.toAddressText.truncate(FindChar(f.toAddressText.view(), '.'));
}

// ---- The fixed part ----

// The attribute word from the fields and the flag names this side knows;
// the names taken leave flagText.
std::uint16_t AttributeWord(ZConnectFields& f) {
  std::uint16_t attribute = 0;
  if (f.personal) attribute |= attribute_bit::PVT;
  if (f.crash) attribute |= attribute_bit::CRA;
  if (f.fileAttach) attribute |= attribute_bit::FIL;
  if (f.isReceipt) attribute |= attribute_bit::RRC;
  if (f.receiptRequested) attribute |= attribute_bit::RRQ;
  TakeAllFlagNames(attribute, f.flagText);
  return attribute;
}

// dateTime of the fixed part from the EDA value in the sender's local time:
// "dd Mmm yy  hh:mm:ss" and its zero byte.
void WriteDateTime(const Settings& settings, const Text<160>& edaText, std::uint8_t* dateTime) {
  Text<160> local = edaText;
  ShiftDateByZone(local, -1, settings.timeZone.view());
  std::string_view d = local.view();
  std::int32_t month = 0;
  if (!ReadTextNumber(d.substr(4, 2), month) || month < 1 || month > 12) month = 1;
  Text<20> text;
  text.append(d.substr(6, 2));
  text.append(' ');
  text.append(kMonthAbbreviations[static_cast<std::size_t>(month - 1)]);
  text.append(' ');
  text.append(d.substr(2, 2));
  text.append("  ");
  text.append(d.substr(8, 2));
  text.append(':');
  text.append(d.substr(10, 2));
  text.append(':');
  text.append(d.substr(12, 2));
  std::memset(dateTime, 0, 20);
  std::memcpy(dateTime, text.data(), text.size() < 19 ? text.size() : 19);
}

// The fixed part at the start of the message buffer.
void WriteFixedPart(const Settings& settings, const ZConnectFields& f, std::uint16_t attribute,
                    std::uint8_t* buffer) {
  namespace o = message_offset;
  std::memset(buffer, 0, kPackedMessageHeaderSize);
  PutWord(buffer + o::messageType, 2);
  PutWord(buffer + o::origNet, f.fromNet);
  PutWord(buffer + o::origNode, f.fromNode);
  PutWord(buffer + o::destNet, f.toNet);
  PutWord(buffer + o::destNode, f.toNode);
  PutWord(buffer + o::attribute, attribute);
  PutWord(buffer + o::cost, 0);
  WriteDateTime(settings, f.edaText, buffer + o::dateTime);
}

// ---- The first part: names, subject, control lines ----

// The crash log. The subject of a request mail may carry the password of
// the request: the log shows it the way the request lines do, without it.
void LogCrashMail(RunLog& log, const ZConnectFields& f, bool requestMail) {
  std::string line = "Sende Crash an ";
  line += f.receiver.view();
  line += '@';
  line += f.toAddressText.view();
  LogLine(log, LogClass::Normal, line);
  std::string subject = requestMail ? SubjectWithoutPassword(f.subjectText.view()).str()
                                    : f.subjectText.str();
  LogLine(log, LogClass::Normal, "Betreff: " + subject);
  LogLine(log, LogClass::Normal, "");
}

// A file attach carries the bare file name as its subject.
void TakeAttachName(ZConnectFields& f) {
  if (!f.attachSubject.empty()) f.subjectText = UpperCase(f.attachSubject);
  std::size_t slash = f.subjectText.view().rfind('\\');
  if (slash != std::string_view::npos) DeleteChars(f.subjectText, 1, slash + 1);
}

// Joins to-name, sender and subject with their zero bytes, at most 255
// bytes. What does not fit is lost from the end, but the two zero bytes
// between the names always stay: without them a mailer would read the
// control lines as the subject.
Text255 JoinNames(std::string_view to, std::string_view from, std::string_view subject) {
  constexpr std::size_t kRoom = 255 - 2;
  if (to.size() > kRoom) to = to.substr(0, kRoom);
  if (from.size() > kRoom - to.size()) from = from.substr(0, kRoom - to.size());
  if (subject.size() > kRoom - to.size() - from.size()) {
    subject = subject.substr(0, kRoom - to.size() - from.size());
  }
  Text255 joined(to);
  joined.append('\0');
  joined.append(from);
  joined.append('\0');
  joined.append(subject);
  return joined;
}

struct SpillTarget {
  RunLog* log;
  BufferConversion* conversion;
  bool skip;
};

void SpillToPacket(void* context, const std::uint8_t* bytes, std::size_t size) {
  auto* target = static_cast<SpillTarget*>(context);
  if (!target->skip) WritePacket(*target->log, *target->conversion, bytes, size);
}

// Names, subject and control lines behind the fixed part, and the whole
// first part to the packet unless this call sends nothing. A request mail
// sends nothing: its subject becomes a line of the request file, and the
// call takes back its count of packed messages.
void WriteFirstPart(Run& run, BufferRunAreas& areas, BufferConversion& conversion,
                    const HeaderLineTable& table, ZConnectFields& f, bool requestMail) {
  std::uint8_t* const buffer = areas.message.bytes.data();
  Text255 names = JoinNames(f.personal ? f.receiver.view() : f.fidoTo.view(), f.sender.view(),
                            f.subjectText.view());
  std::memcpy(buffer + kPackedMessageHeaderSize, names.data(), names.size());
  buffer[kPackedMessageHeaderSize + names.size()] = 0;
  SpillTarget spillTarget{&run.log, &conversion, f.skip || requestMail};
  MessageWriter out;
  out.bytes = buffer;
  out.capacity = kMessageBufferSize;
  out.length = kPackedMessageHeaderSize + names.size() + 1;
  out.bytes[out.length] = 0;
  out.spill = SpillToPacket;
  out.context = &spillTarget;
  const MessageState& state = conversion.message;
  ControlLineContext lineContext{run.settings, areas.addresses, table, state.seenBefore,
                                 state.messageId.view(), conversion.packedMessages};
  WriteControlLines(lineContext, f, out);

  if (requestMail) {
    WriteFileRequest(run.log, run.settings.start, areas.addresses.requestFileName.view(),
                     f.subjectText.view());
    f.skip = true;
    if (conversion.packedMessages > 0) --conversion.packedMessages;
  }
  if (!f.skip) WritePacket(run.log, conversion, out.bytes, out.length);
}

// ---- The text ----

// Goes back to the start of the text for a later receiver: the block that
// held it is read again when a later block has replaced it.
void ReturnToText(InputBlock& input, const MessageState& state) {
  if (input.refilled) {
    int error = input.file != nullptr ? input.file->seek(input.textBlockOffset)
                                      : platform::kErrBadHandle;
    if (error != 0) {
      // The run sees the read error and does not pass the packet as complete.
      input.readError = error;
      input.count = 0;
      input.position = 0;
      return;
    }
    input.position = kInputBlockSize;
    AdvanceInput(input, input.position);
  }
  input.position = state.bodyStart;
}

// The text of one receiver on its way from the block into the message
// buffer: a NUL becomes a blank, LF bytes go, a blank in front of a CR goes
// with the CR when lines are joined, and while more than a block of the
// text is still to come it goes to the packet in chunks of kTextChunk
// bytes, always at the moment the buffer holds kTextChunk + kTextKeep.
struct TextCopy {
  RunLog& log;
  BufferConversion& conversion;
  std::uint8_t* text;
  std::uint64_t bodyLength;
  bool connectLines;
  bool skip;
  std::size_t index = 0;      // bytes in text
  std::uint64_t written = 0;  // bytes of this text already in the packet

  // The bytes the rules below look at; the rest is copied as it stands. A
  // CR is one of them only when lines are joined.
  StopBytes stops() const { return StopBytes{0, kLf, connectLines ? kCr : kLf}; }

  bool chunksDue() const { return bodyLength - written > kInputBlockSize; }

  void flushIfDue() {
    if (chunksDue() && index >= kTextChunk + kTextKeep) {
      if (!skip) WritePacket(log, conversion, text, kTextChunk);
      std::memmove(text, text + kTextChunk, index - kTextChunk);
      index -= kTextChunk;
      written += kTextChunk;
    }
  }

  void copy(const std::uint8_t* bytes, std::size_t size) {
    const StopBytes special = stops();
    while (size > 0) {
      // The plain run up to the next special byte, cut where a chunk falls
      // due: no chunk is due inside a run.
      std::size_t room = size;
      if (chunksDue() && kTextChunk + kTextKeep - index < room) room = kTextChunk + kTextKeep - index;
      std::size_t plain = FindStopByte(bytes, room, special);
      std::memcpy(text + index, bytes, plain);
      index += plain;
      bytes += plain;
      size -= plain;
      flushIfDue();
      if (plain < room) takeSpecial(bytes, size);
    }
  }

  // The special byte at bytes[0].
  void takeSpecial(const std::uint8_t*& bytes, std::size_t& size) {
    std::uint8_t byte = *bytes;
    ++bytes;
    --size;
    if (byte == kLf) return;
    text[index++] = byte == 0 ? std::uint8_t{' '} : byte;
    if (connectLines && index >= 2 && text[index - 1] == kCr && text[index - 2] == ' ') {
      index -= 2;
    }
    flushIfDue();
    // The LF of a CR LF goes without another look.
    if (byte == kCr && size > 0 && *bytes == kLf) {
      ++bytes;
      --size;
    }
  }
};

// The text of one call as it stands in the message buffer.
struct CopiedText {
  std::size_t length = 0;        // bytes in the message buffer
  std::uint64_t written = 0;     // bytes already written to the packet in chunks
  std::uint64_t originStart = 0; // where the last origin line found begins
};

// Copies the text from the input position on into text, LEN bytes of it,
// watching for the origin line; sets state.originFound when it meets one.
CopiedText CopyText(const Settings& settings, RunLog& log, InputBlock& input,
                    BufferConversion& conversion, const ZConnectFields& f, std::uint8_t* text) {
  OriginDetector detector;
  ResetOriginDetector(detector);
  TextCopy copy{log, conversion, text, static_cast<std::uint64_t>(f.bodyLength),
                settings.connectLines, f.skip};
  if (f.bodyLength > 0) {
    // The LF behind the header's last CR comes first; a buffer that ends its
    // header lines with CR alone has none, and its body starts at once.
    std::int64_t toRead = f.bodyLength;
    if (input.position < input.count && input.buffer[input.position] == kLf) ++toRead;
    // The text goes in spans: the rest of the block, or of the text.
    while (toRead > 0 && input.position < input.count) {
      std::uint32_t end = input.count;
      if (static_cast<std::int64_t>(end - input.position) > toRead) {
        end = input.position + static_cast<std::uint32_t>(toRead);
      }
      const std::uint8_t* bytes = input.buffer.data() + input.position;
      std::size_t size = end - input.position;
      std::size_t last = FeedOriginSpan(detector, bytes, size, conversion.message.originFound);
      if (last < size) {
        // The origin line begins ten bytes before the byte that completed it.
        copy.copy(bytes, last);
        std::uint64_t textIndex = copy.written + copy.index;
        detector.originStart = textIndex >= 10 ? textIndex - 10 : 0;
        copy.copy(bytes + last, size - last);
      } else {
        copy.copy(bytes, size);
      }
      toRead -= static_cast<std::int64_t>(size);
      input.position = end;
      AdvanceInput(input, input.position);
    }
  }
  return CopiedText{copy.index, copy.written, detector.originStart};
}

// The text of this call into the message buffer at text. The first call
// notes where the text begins; a later one goes back there. When the whole
// text of a message with more receivers stayed in the message buffer, the
// first call keeps its copy and a later call takes it from there: the same
// bytes, without converting them again or reading their block a second time.
CopiedText TakeText(const Settings& settings, RunLog& log, InputBlock& input,
                    BufferConversion& conversion, const ZConnectFields& f, std::uint8_t* text) {
  MessageState& state = conversion.message;
  if (state.textKept) {
    // An empty kept text has no bytes to copy (and no storage to copy from).
    if (!conversion.keptText.empty()) {
      std::memcpy(text, conversion.keptText.data(), conversion.keptText.size());
    }
    return CopiedText{conversion.keptText.size(), 0, state.keptOriginStart};
  }
  const bool firstCall = !state.seenBefore;
  if (firstCall) {
    state.bodyStart = input.position;
    state.seenBefore = true;
  } else {
    ReturnToText(input, state);
  }
  CopiedText copied = CopyText(settings, log, input, conversion, f, text);
  if (firstCall && !f.done && copied.written == 0 && input.readError == 0) {
    conversion.keptText.assign(text, text + copied.length);
    state.keptOriginStart = copied.originStart;
    state.textKept = true;
  }
  return copied;
}

// The end rules on this call's copy of the text, then the text, the
// trailer and the zero byte to the packet. Returns the length of the
// finished text, which stays in the message buffer.
std::size_t WriteFinishedText(const Settings& settings, RunLog& log, const BufferRunAreas& areas,
                              BufferConversion& conversion, const ZConnectFields& f,
                              const CopiedText& copied, std::uint8_t* text) {
  // The Via line's date is the run's start: the same for every message.
  if (f.personal && settings.ownVia && !conversion.startDateDone) {
    conversion.startDate = ZConnectDate(settings.start, settings.timeZone.view());
    conversion.startDateDone = true;
  }
  EndLineContext endContext{settings, areas.addresses, f.personal, f.currentPathDefinition,
                            conversion.message.originFound, copied.originStart, copied.written,
                            conversion.startDateDone ? &conversion.startDate : nullptr};
  std::size_t length = copied.length;
  text[length] = 0;
  Text255 trailer = FinishMessage(endContext, text, length, kTextRoom);
  WritePacket(log, conversion, text, length);
  WritePacket(log, conversion, trailer.data(), trailer.size());
  static constexpr std::uint8_t kZero = 0;
  WritePacket(log, conversion, &kZero, 1);
  return length;
}

}  // namespace

bool ConvertZConnectMessage(Run& run, BufferRunAreas& areas, BufferConversion& conversion,
                            HeaderLineTable& table) {
  Settings& settings = run.settings;
  MessageState& state = conversion.message;

  ZConnectFields f = FieldsOfThisCall(settings, run.log, conversion, table);
  ClassifyMail(settings, areas.addresses, state, f);
  TakeReceiverAddress(f);
  if (f.toZone == 0) {
    RefuseFaultyMail(settings, run.errors, f, state.messageId.view());
    f.skip = true;
  }
  DropPointParts(f);

  const std::uint16_t attribute = AttributeWord(f);
  const bool requestMail = f.personal && settings.fileRequests &&
                           UpperCase(f.receiver.view()) == std::string_view("FILE REQUEST");
  if (f.crash && f.personal) LogCrashMail(run.log, f, requestMail);
  WriteFixedPart(settings, f, attribute, areas.message.bytes.data());
  if (f.fileAttach) TakeAttachName(f);
  WriteFirstPart(run, areas, conversion, table, f, requestMail);

  std::uint8_t* const text = areas.message.bytes.data() + kPackedMessageHeaderSize;
  CopiedText copied = TakeText(settings, run.log, areas.input, conversion, f, text);
  std::size_t length = copied.length;
  if (!f.skip) {
    length = WriteFinishedText(settings, run.log, areas, conversion, f, copied, text);
  } else {
    text[length] = 0;
  }

  // The host keeps its own copy of each mail of an expanded list.
  if (state.listExpanded && settings.createZer) {
    WriteDistributionMail(settings, run.log, areas.message, table, state.messageId.view(),
                          static_cast<std::uint32_t>(length));
  }
  return f.done;
}

}  // namespace quenlix

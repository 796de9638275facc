#include "zc_to_fido/zconnect_message_converter.h"

#include <cstring>

#include "base/date_shift.h"
#include "base/little_endian.h"
#include "base/run_log.h"
#include "base/text_utils.h"
#include "config/run.h"
#include "formats/fido_address.h"
#include "formats/input_reader.h"
#include "formats/packed_message.h"
#include "zc_to_fido/buffer_conversion.h"
#include "zc_to_fido/byte_scan.h"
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

// One EMP line (name upper-cased) met by the header scan: counts it, and the
// first one not yet consumed becomes the receiver of this call and gets the
// marker; a later one not consumed means another call is due.
void TakeReceiverLine(Text255& line, std::string_view n, std::string_view value,
                      bool& receiverTaken, ZConnectFields& f) {
  ++f.receiverCount;
  bool handled = n[1] == kConsumedReceiverMark;
  if (handled) return;
  // An EMP line with an empty value is a receiver too: it must not let the
  // next line take its place and be lost itself.
  if (!receiverTaken) {
    f.receiver = value;
    receiverTaken = true;
    line.at(1) = kConsumedReceiverMark;
  } else {
    f.done = false;
  }
}

// Reads the header lines into fields. The first call for a message reads
// them all (MID only there) and keeps what it found apart from the
// receiver, with the places of the EMP lines; a later call starts from that
// copy (the caller's fields are made from it) and reads only the EMP lines
// again. Marks the EMP line of the receiver this call handles.
void ScanHeader(Run& run, BufferConversion& conversion, HeaderLineTable& table,
                ZConnectFields& f) {
  MessageState& state = conversion.message;
  Text255 name;
  std::string_view value;
  bool receiverTaken = false;
  if (state.seenBefore) {
    for (std::uint32_t i : conversion.receiverLines) {
      Text255& line = table.line(i);
      SplitHeaderLine(line.view(), name, value);  // split by the first call
      TakeReceiverLine(line, name.view(), value, receiverTaken, f);
    }
    return;
  }
  conversion.receiverLines.clear();
  for (std::size_t i = 0; i < table.count(); ++i) {
    Text255& line = table.line(i);
    if (!SplitHeaderLine(line.view(), name, value)) {
      StopFaultyBuffer(run, conversion, kFaultyBufferStatus);
    }
    std::string_view n = name.view();
    if (IsReceiverName(n)) {
      conversion.receiverLines.push_back(static_cast<std::uint32_t>(i));
      TakeReceiverLine(line, n, value, receiverTaken, f);
    } else if (n == "X-XP-FTO") {
      f.fidoTo = value;
    } else if (n == "ABS") {
      f.sender = value;
    } else if (n == "BET") {
      f.subjectText = value;
    } else if (n == "MID") {
      if (!state.seenBefore) state.messageId = value;
    } else if (n == "BEZ") {
      f.reference = value;
    } else if (n == "EDA") {
      f.edaText = value;
    } else if (n == "MAILER") {
      f.mailer = value;
    } else if (n == "X-XP-ATT") {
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
  // The sender and its address come from the header and the settings alone:
  // worked out here, they go with the copy to every later receiver.
  if (FindChar(f.sender.view(), '@') == std::string_view::npos) {
    f.sender.append('@');
    f.sender.append(run.settings.fromAdr.view());
  }
  f.fromAddressText = AfterAt(f.sender.view());
  f.sender = BeforeAt(f.sender.view());
  FidoAddress from;
  ParseFidoAddress(f.fromAddressText.view(), from);
  f.fromZone = from.zone;
  f.fromNet = from.net;
  f.fromNode = from.node;
  f.fromPoint = from.point;
  // The copy for later calls holds nothing of this call's receiver: they
  // count and take the EMP lines themselves, from the start of a call.
  conversion.headerFields = f;
  conversion.headerFields.receiver = Text<160>();
  conversion.headerFields.receiverCount = 0;
  conversion.headerFields.done = true;
}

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

// The faulty-mail block: the receiver's address has no zone.
void ReportFaultyMail(Run& run, const ZConnectFields& f, std::string_view messageId) {
  Text<64> reportReceiver(f.sender.view());
  reportReceiver.append('@');
  reportReceiver.append(f.fromAddressText.view());
  run.settings.reportReceiver = reportReceiver;
  ErrorListLine(run.errors, "*Fehlerhafte Mail wurde nicht gesendet:*");
  std::string line = "Empf\x84nger: ";
  line += f.receiver.view();
  line += " @ ";
  line += f.toAddressText.view();
  ErrorListLine(run.errors, line);
  ErrorListLine(run.errors, std::string("Betreff  : ") + f.subjectText.str());
  ErrorListLine(run.errors, std::string("MsgID    : ") + std::string(messageId));
  ErrorListLine(run.errors, std::string("Server   : ") + run.settings.toAdr.str());
  ErrorListLine(run.errors, "");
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
  Run* run;
  BufferConversion* conversion;
  bool skip;
};

void SpillToPacket(void* context, const std::uint8_t* bytes, std::size_t size) {
  auto* target = static_cast<SpillTarget*>(context);
  if (!target->skip) WritePacket(*target->run, *target->conversion, bytes, size);
}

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
  Run& run;
  BufferConversion& conversion;
  std::uint8_t* text;
  std::uint64_t bodyLength;
  bool connectLines;
  bool skip;
  std::size_t index = 0;      // bytes in text
  std::uint64_t written = 0;  // bytes of this text already in the packet

  void flushIfDue() {
    if (bodyLength - written > kInputBlockSize && index >= kTextChunk + kTextKeep) {
      if (!skip) WritePacket(run, conversion, text, kTextChunk);
      std::memmove(text, text + kTextChunk, index - kTextChunk);
      index -= kTextChunk;
      written += kTextChunk;
    }
  }

  void copy(const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
      copyClearOfChunk(bytes, size);
      if (size == 0) break;
      step(bytes, size);
    }
  }

  // Copies sixteen bytes at a time, each special byte handled on the spot,
  // for as long as no chunk can fall due: the text stays more than sixteen
  // bytes short of a chunk (or goes in one piece), so the checks of step
  // are left out. A line end costs no more than the bytes in front of it.
  void copyClearOfChunk(const std::uint8_t*& bytesRef, std::size_t& sizeRef) {
#if defined(__SSE2__)
    const std::size_t limit = bodyLength - written > kInputBlockSize
                                  ? kTextChunk + kTextKeep
                                  : static_cast<std::size_t>(-1) - 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i lf = _mm_set1_epi8(static_cast<char>(kLf));
    const __m128i cr = _mm_set1_epi8(static_cast<char>(connectLines ? kCr : kLf));
    // In locals: a byte stored into the text could be any of them for the
    // compiler, which would then go to memory for each one at every step.
    const std::uint8_t* bytes = bytesRef;
    std::size_t size = sizeRef;
    std::uint8_t* const out = text;
    std::size_t at = index;
    while (size >= 16 && at + 16 < limit) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), v);
      __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, lf)),
                                 _mm_cmpeq_epi8(v, cr));
      auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
      if (mask == 0) {
        at += 16;
        bytes += 16;
        size -= 16;
        continue;
      }
      auto plain = static_cast<std::size_t>(std::countr_zero(mask));
      at += plain;
      std::uint8_t byte = bytes[plain];
      // The byte in front of a CR, when it is one of these sixteen: read
      // from the input rather than from the store just made.
      std::uint8_t before = plain > 0 ? bytes[plain - 1] : (at > 0 ? out[at - 1] : 0);
      bytes += plain + 1;
      size -= plain + 1;
      if (byte == kLf) continue;
      if (byte == 0) {
        out[at++] = ' ';
        continue;
      }
      // A CR, met only when lines are joined.
      out[at++] = kCr;
      if (at >= 2 && before == ' ') at -= 2;
      if (size > 0 && *bytes == kLf) {
        ++bytes;
        --size;
      }
    }
    bytesRef = bytes;
    sizeRef = size;
    index = at;
#else
    (void)bytesRef;
    (void)sizeRef;
#endif
  }

  // One run and the special byte behind it, a chunk written where one falls
  // due.
  void step(const std::uint8_t*& bytes, std::size_t& size) {
    // No chunk is due inside a run: it is cut where one falls due.
    std::size_t room = size;
    if (bodyLength - written > kInputBlockSize && kTextChunk + kTextKeep - index < room) {
      room = kTextChunk + kTextKeep - index;
    }
    std::size_t plain = CopyPlainRun(text + index, bytes, room, connectLines);
    index += plain;
    bytes += plain;
    size -= plain;
    flushIfDue();
    if (size == 0) return;
    std::uint8_t byte = *bytes;
    if (byte != 0 && byte != kLf && (!connectLines || byte != kCr)) return;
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

// The kept text of the message to to (an empty text has no bytes to copy).
void CopyKeptText(const BufferConversion& conversion, std::uint8_t* to) {
  if (!conversion.keptText.empty()) {
    std::memcpy(to, conversion.keptText.data(), conversion.keptText.size());
  }
}

// The text of one call as it stands in the message buffer.
struct CopiedText {
  std::size_t length = 0;        // bytes in the message buffer
  std::uint64_t written = 0;     // bytes already written to the packet in chunks
  std::uint64_t originStart = 0; // where the last origin line found begins
};

// Copies the text from the input position on into text, LEN bytes of it,
// watching for the origin line; sets state.originFound when it meets one.
CopiedText CopyText(Run& run, BufferRunAreas& areas, BufferConversion& conversion, const ZConnectFields& f,
                    std::uint8_t* text) {
  InputBlock& input = areas.input;
  OriginDetector detector;
  ResetOriginDetector(detector);
  TextCopy copy{run, conversion, text, static_cast<std::uint64_t>(f.bodyLength),
                run.settings.connectLines, f.skip};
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

// Steps 17 and 18: the text of this call into the message buffer at text.
// A later call takes the first call's copy when the whole text stayed in
// the message buffer: the same bytes, without converting them again or
// reading their block a second time. It leaves them where they are (its
// end is made in the packet's buffer) unless the host's copy of a
// distribution mail needs them in the message buffer.
CopiedText TakeText(Run& run, BufferRunAreas& areas, BufferConversion& conversion, const ZConnectFields& f,
                    std::uint8_t* text, bool fromKeptText, bool hostCopy) {
  MessageState& state = conversion.message;
  if (fromKeptText) {
    if (hostCopy) CopyKeptText(conversion, text);
    return CopiedText{conversion.keptText.size(), 0, state.keptOriginStart};
  }
  const bool firstCall = !state.seenBefore;
  if (firstCall) {
    state.bodyStart = areas.input.position;
    state.seenBefore = true;
  } else {
    ReturnToText(areas.input, state);
  }
  CopiedText copied = CopyText(run, areas, conversion, f, text);
  if (firstCall && !f.done && copied.written == 0 && areas.input.readError == 0) {
    conversion.keptText.assign(text, text + copied.length);
    state.keptOriginStart = copied.originStart;
    state.textKept = true;
  }
  return copied;
}

// Step 19: the end rules on this call's copy of the text, then the text,
// the trailer and the zero byte to the packet. A copy taken from the kept
// text (inPacketBuffer) is made and finished straight in the packet's
// buffer; otherwise the text stands at text. length becomes the length of
// the finished text.
void WriteFinishedText(Run& run, BufferRunAreas& areas, BufferConversion& conversion, const ZConnectFields& f,
                       const CopiedText& copied, bool inPacketBuffer, std::uint8_t* text,
                       std::size_t& length) {
  const Settings& settings = run.settings;
  if (f.personal && settings.ownVia && !conversion.startDateDone) {
    conversion.startDate = ZConnectDate(settings.start, settings.timeZone.view());
    conversion.startDateDone = true;
  }
  EndLineContext endContext{settings, areas.addresses, f.personal, f.currentPathDefinition,
                            conversion.message.originFound, copied.originStart, copied.written,
                            conversion.startDateDone ? &conversion.startDate : nullptr};
  Text255 trailer;
  std::uint8_t* place = inPacketBuffer ? ReservePacket(run, conversion, kTextRoom) : nullptr;
  if (place != nullptr) {
    CopyKeptText(conversion, place);
    place[length] = 0;
    trailer = FinishMessage(endContext, place, length, kTextRoom);
    conversion.packet.commit(length);
  } else {
    if (inPacketBuffer) CopyKeptText(conversion, text);
    text[length] = 0;
    trailer = FinishMessage(endContext, text, length, kTextRoom);
    WritePacket(run, conversion, text, length);
  }
  WritePacket(run, conversion, trailer.data(), trailer.size());
  static constexpr std::uint8_t kZero = 0;
  WritePacket(run, conversion, &kZero, 1);
}

}  // namespace

bool ConvertZConnectMessage(Run& run, BufferRunAreas& areas, BufferConversion& conversion, HeaderLineTable& table) {
  Settings& settings = run.settings;
  MessageState& state = conversion.message;
  std::uint8_t* const buffer = areas.message.bytes.data();

  // 1. Start of the call. A later call for the message starts from what the
  // first one read from the header (see ScanHeader), copied straight in.
  // (Not "ZConnectFields()": that would clear all its bytes first.)
  ZConnectFields f;
  if (state.seenBefore) f = conversion.headerFields;
  f.done = true;
  f.skip = false;
  if (!state.seenBefore) state.messageId.clear();
  f.crash = settings.autoCrash &&
            settings.fromAdr.view().find(settings.toAdr.view()) == std::string_view::npos;

  // 2. Header, 3. kind of mail.
  ScanHeader(run, conversion, table, f);
  f.personal = FindChar(f.receiver.view(), '@') != std::string_view::npos;

  // 4. Subject markers.
  SubjectMarkers markers = TakeSubjectMarkers(f.subjectText, f.flagText);
  if (markers.crashMarker && f.personal &&
      areas.addresses.receiver4D.starts_with(settings.toAdr.view())) {
    f.crash = true;
  }
  for (int i = 0; i < markers.serialTurns; ++i) TurnSerialBack(state.messageId);

  // 5. to-name of board mail, 6. a list the host did not expand.
  if (!f.personal && f.fidoTo.empty()) f.fidoTo = "Alle";
  if (f.receiver.front() == '[') f.skip = true;

  // 7. Gateway mail.
  if (settings.transformGate && f.personal && FindChar(f.receiver.view(), '#') != std::string_view::npos) {
    TransformGateway(f);
  }

  // 8. Addresses.
  std::memset(buffer, 0, kPackedMessageHeaderSize);
  PutWord(buffer + message_offset::messageType, 2);
  if (f.personal) {
    f.toAddressText = AfterAt(f.receiver.view());
    f.receiver = BeforeAt(f.receiver.view());
  }
  // The sender's part was done by the header scan.
  if (!f.personal) f.toAddressText = f.fromAddressText;
  FidoAddress to;
  ParseFidoAddress(f.toAddressText.view(), to);
  f.toZone = to.zone;
  f.toPoint = to.point;
  PutWord(buffer + message_offset::origNet, f.fromNet);
  PutWord(buffer + message_offset::origNode, f.fromNode);
  PutWord(buffer + message_offset::destNet, to.net);
  PutWord(buffer + message_offset::destNode, to.node);
  if (f.toZone == 0) {
    ReportFaultyMail(run, f, state.messageId.view());
    f.skip = true;
  }
  f.fromAddressText.truncate(FindChar(f.fromAddressText.view(), '.'));
  f.toAddressText.truncate(FindChar(f.toAddressText.view(), '.'));

  // 9. Attribute word.
  std::uint16_t attribute = 0;
  if (f.personal) attribute |= attribute_bit::PVT;
  if (f.crash) attribute |= attribute_bit::CRA;
  if (f.fileAttach) attribute |= attribute_bit::FIL;
  if (f.isReceipt) attribute |= attribute_bit::RRC;
  if (f.receiptRequested) attribute |= attribute_bit::RRQ;
  TakeAllFlagNames(attribute, f.flagText);
  PutWord(buffer + message_offset::attribute, attribute);
  PutWord(buffer + message_offset::cost, 0);

  bool requestMail = f.personal && settings.fileRequests &&
                     UpperCase(f.receiver.view()) == std::string_view("FILE REQUEST");

  // 10. Crash log. The subject of a request mail may carry the password of
  // the request: the log shows it the way the request lines do, without it.
  if (f.crash && f.personal) {
    std::string line = "Sende Crash an ";
    line += f.receiver.view();
    line += '@';
    line += f.toAddressText.view();
    LogLine(run.log, LogClass::Normal, line);
    std::string subject = requestMail ? SubjectWithoutPassword(f.subjectText.view()).str()
                                      : f.subjectText.str();
    LogLine(run.log, LogClass::Normal, "Betreff: " + subject);
    LogLine(run.log, LogClass::Normal, "");
  }

  // 11. Date.
  if (!state.dateTimeDone) {
    WriteDateTime(settings, f.edaText, state.dateTime.data());
    state.dateTimeDone = true;
  }
  std::memcpy(buffer + message_offset::dateTime, state.dateTime.data(), state.dateTime.size());

  // 12. A file attach carries the bare file name as its subject.
  if (f.fileAttach) {
    if (!f.attachSubject.empty()) f.subjectText = UpperCase(f.attachSubject);
    std::size_t slash = f.subjectText.view().rfind('\\');
    if (slash != std::string_view::npos) DeleteChars(f.subjectText, 1, slash + 1);
  }

  // 13. Names and subject, 14. control lines.
  Text255 names = JoinNames(f.personal ? f.receiver.view() : f.fidoTo.view(), f.sender.view(),
                            f.subjectText.view());
  std::memcpy(buffer + kPackedMessageHeaderSize, names.data(), names.size());
  buffer[kPackedMessageHeaderSize + names.size()] = 0;
  SpillTarget spillTarget{&run, &conversion, f.skip || requestMail};
  MessageWriter out;
  out.bytes = buffer;
  out.capacity = kMessageBufferSize;
  out.length = kPackedMessageHeaderSize + names.size() + 1;
  out.bytes[out.length] = 0;
  out.spill = SpillToPacket;
  out.context = &spillTarget;
  ControlLineContext lineContext{settings, areas.addresses, table, state.seenBefore,
                                 state.messageId.view(), conversion.packedMessages};
  WriteControlLines(lineContext, f, out);

  // 15. File request.
  if (requestMail) {
    WriteFileRequest(run, areas.addresses.requestFileName.view(), f.subjectText.view());
    f.skip = true;
    if (conversion.packedMessages > 0) --conversion.packedMessages;
  }

  // 16. The first part.
  if (!f.skip) WritePacket(run, conversion, out.bytes, out.length);

  // 17. Finding the text, 18. copying it, 19. its end.
  std::uint8_t* const text = buffer + kPackedMessageHeaderSize;
  const bool hostCopy = state.listExpanded && settings.createZer;
  const bool fromKeptText = state.seenBefore && state.textKept;
  CopiedText copied = TakeText(run, areas, conversion, f, text, fromKeptText, hostCopy);
  std::size_t index = copied.length;
  if (!f.skip) {
    WriteFinishedText(run, areas, conversion, f, copied, fromKeptText && !hostCopy, text, index);
  } else {
    text[index] = 0;
  }

  // 20. The host's own copy of a distribution mail.
  if (hostCopy) {
    WriteDistributionMail(run, areas.message, table, state.messageId.view(), static_cast<std::uint32_t>(index));
  }

  // 21. The buffer run empties the table when the message is done.
  return f.done;
}

}  // namespace quenlix

#include "zc_to_fido/zconnect_message_converter.h"

#include <cstring>

#include "base/byte_constants.h"
#include "base/date_shift.h"
#include "base/little_endian.h"
#include "base/run_log.h"
#include "base/text_utils.h"
#include "config/run.h"
#include "formats/fido_address.h"
#include "formats/packed_message.h"
#include "formats/zconnect_reader.h"
#include "zc_to_fido/buffer_conversion.h"
#include "zc_to_fido/control_lines.h"
#include "zc_to_fido/distribution_list.h"
#include "zc_to_fido/error_list.h"
#include "zc_to_fido/faulty_buffer.h"
#include "zc_to_fido/file_request.h"
#include "zc_to_fido/message_attributes.h"
#include "zc_to_fido/message_names.h"
#include "zc_to_fido/message_text.h"
#include "zc_to_fido/message_writer.h"

namespace quenlix {

namespace {

// The part of text before its first "@" (all of it when there is none) and
// the part behind it.
// address.find(" (") without the library's search, which costs more than
// this walk over an address.
std::size_t FindBlankParenthesis(std::string_view address) {
  for (std::size_t i = 1; i < address.size(); ++i) {
    if (address[i] == '(' && address[i - 1] == ' ') return i - 1;
  }
  return std::string_view::npos;
}

std::string_view BeforeAt(std::string_view text) { return text.substr(0, FindChar(text, '@')); }
std::string_view AfterAt(std::string_view text) {
  std::size_t at = FindChar(text, '@');
  return at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
}

// ---- The header ----

// One header line other than a receiver, its name in any case. Later lines
// of a name overwrite earlier ones; X-FIDO-FLAGS values add up. Names are
// told apart by their length first: every header line passes here.
void TakeHeaderLine(std::string_view n, std::string_view value, ZConnectFields& f, FieldText& messageId) {
  switch (n.size()) {
    case 2:
      if (HeaderNameIs(n, "EB")) f.receiptRequested = true;
      break;
    case 3:
      if (HeaderNameIs(n, "ABS")) {
        f.sender = value;
      } else if (HeaderNameIs(n, "BET")) {
        f.subjectText = value;
      } else if (HeaderNameIs(n, "MID")) {
        messageId = value;
      } else if (HeaderNameIs(n, "BEZ")) {
        f.reference = value;
      } else if (HeaderNameIs(n, "EDA")) {
        f.edaText = value;
      }
      break;
    case 4:
      if (HeaderNameIs(n, "F-TO")) {
        f.fTo = value;
      } else if (HeaderNameIs(n, "STAT")) {
        if (value == "EB") f.isReceipt = true;
      }
      break;
    case 5:
      if (HeaderNameIs(n, "CRYPT") && value == "PGP") f.pgpEncrypted = true;
      break;
    case 6:
      if (HeaderNameIs(n, "MAILER")) {
        f.mailer = value;
      } else if (HeaderNameIs(n, "SIGNED")) {
        if (value == "PGPCLEAR") f.pgpSigned = true;
      }
      break;
    case 7:
      if (HeaderNameIs(n, "CHARSET")) f.declaredCharset = value;
      break;
    case 8:
      if (HeaderNameIs(n, "X-XP-FTO")) {
        f.fidoTo = value;
      } else if (HeaderNameIs(n, "X-XP-ATT")) {
        // The host marks the attach in the third character; the file name
        // is the subject as it stands at this line.
        if (value.size() >= 3 && value[2] == '1') {
          f.fileAttach = true;
          f.attachSubject = f.subjectText;
        }
      }
      break;
    case 9:
      if (HeaderNameIs(n, "X-CHARSET")) f.charset = value;
      break;
    case 11:
      if (HeaderNameIs(n, "X-XP-ORGMID")) {
        f.origId = value;
      } else if (HeaderNameIs(n, "X-XP-ORGREF")) {
        f.origRef = value;
      }
      break;
    case 12:
      if (HeaderNameIs(n, "X-FIDO-FLAGS")) {
        f.flagText.append(' ');
        f.flagText.append(value);
      }
      break;
    default: break;
  }
}

// The place of the first colon of a header line; most names have three
// letters, which puts it at index 3.
std::size_t HeaderColon(std::string_view line) {
  if (line.size() > 3 && line[3] == ':' && line[0] != ':' && line[1] != ':' && line[2] != ':') return 3;
  return FindChar(line, ':');
}

// The address of "name@address" or "name@address (Real Name)": the real
// name that ZConnect 3.1 allows behind the address is no part of it, and
// would hide the point from the address reader.
std::string_view AddressPart(std::string_view nameAndAddress) {
  std::string_view address = AfterAt(nameAndAddress);
  return address.substr(0, FindBlankParenthesis(address));
}

// The sender's name and address: ABS without "@" is a mail of this point,
// from FromAdr.
void TakeSender(const Settings& settings, ZConnectFields& f) {
  if (FindChar(f.sender.view(), '@') == std::string_view::npos) {
    f.sender.append('@');
    f.sender.append(settings.fromAdr.view());
  }
  f.fromAddressText = AddressPart(f.sender.view());
  f.sender = BeforeAt(f.sender.view());
  FidoAddress from;
  ParseFidoAddress(f.fromAddressText.view(), from);
  f.fromZone = from.zone;
  f.fromNet = from.net;
  f.fromNode = from.node;
  f.fromPoint = from.point;
}

// dateTime of the fixed part from the EDA value in the sender's local time:
// "dd Mmm yy  hh:mm:ss" and its zero byte. The same for every receiver of a
// message, so the header read makes it once.
void WriteDateTime(const Settings& settings, const FieldText& edaText, std::uint8_t* dateTime) {
  FieldText local = edaText;
  ShiftDateByZone(local, -1, settings.timeZone.view());
  std::string_view d = local.view();
  std::int32_t month = 0;
  if (!ReadTextNumber(d.substr(4, 2), month) || month < 1 || month > 12) month = 1;
  Text<kDateFieldBytes> text;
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
  std::memset(dateTime, 0, kDateFieldSize);
  std::memcpy(dateTime, text.data(), text.size());
}

// Reads what the header says apart from its receivers, once per message:
// the fields every call starts from (conversion.headerFields), the places
// of the EMP lines (conversion.receiverLines) and the MID. Every line is
// split here, so a line without a colon stops the run before anything of
// the message is written.
void ReadHeaderFields(const Settings& settings, RunLog& log, BufferConversion& conversion, HeaderLineTable& table) {
  // The fields are read in place: set back to their empty values, which
  // copies no bytes, instead of filled elsewhere and copied whole.
  ZConnectFields& f = conversion.headerFields;
  {
    ZConnectFields none;  // not "ZConnectFields()": that would clear all its bytes first
    f = none;
  }
  FieldText& messageId = conversion.message.messageId;
  messageId.clear();
  conversion.receiverLines.clear();
  for (std::size_t i = 0; i < table.count(); ++i) {
    const std::string_view line = table.line(i).view();
    const std::size_t colon = HeaderColon(line);
    if (colon == std::string_view::npos) StopFaultyBuffer(log, conversion);
    const std::string_view name = line.substr(0, colon);
    if (IsReceiverName(name)) {
      conversion.receiverLines.push_back(static_cast<std::uint32_t>(i));
    } else {
      TakeHeaderLine(name, HeaderLineValue(line, colon), f, messageId);
    }
  }
  f.bodyLength = conversion.message.bodyLength;
  TakeSender(settings, f);
  WriteDateTime(settings, f.edaText, f.dateTime.data());
  MakeKludgeValues(settings, f);
  f.utf8Text = IsUtf8Chrs(ChrsValue(f));
}

// The receiver of this call: the first EMP line without the marker, which
// gets it now. Counts every EMP line; one more unmarked line behind it
// means another call is due. An EMP line with an empty value is a receiver
// too: it must not let the next line take its place and be lost itself.
// The header read found these lines, whose name of three bytes puts the
// colon at index 3; no byte but the marker itself upper-cases to it.
void TakeReceiver(HeaderLineTable& table, const std::vector<std::uint32_t>& receiverLines, ZConnectFields& f) {
  constexpr std::size_t kReceiverColon = 3;
  bool taken = false;
  for (std::uint32_t i : receiverLines) {
    LineText& line = table.line(i);
    ++f.receiverCount;
    if (line[1] == kConsumedReceiverMark) continue;
    if (taken) {
      f.done = false;
    } else {
      f.receiver = HeaderLineValue(line.view(), kReceiverColon);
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
  f.crash = settings.autoCrash && settings.fromAdr.view().find(settings.toAdr.view()) == std::string_view::npos;
  TakeReceiver(table, conversion.receiverLines, f);
  return f;
}

// ---- The kind of mail ----

// Rewrites a receiver outside FidoNet, mailbox#domain@gateway, into the
// gateway's UUCP user; the mailbox@domain goes into the "To: " line.
void TransformGateway(ZConnectFields& f) {
  LineText work(f.receiver.view());
  std::size_t p = work.view().find('#');  // 0-based here
  auto insertBlank = [&work](std::size_t at) {
    LineText result(work.view().substr(0, at));
    result.append(' ');
    result.append(work.view().substr(at));
    work = result;
  };
  if (p == 0 || work[p - 1] != ' ') insertBlank(p);
  else p -= 1;
  if (work[p + 2] != ' ') insertBlank(p + 2);
  std::string_view before = BeforeAt(work.view());
  LineText address(before.substr(0, p < before.size() ? p : before.size()));
  address.append('@');
  if (p + 3 < before.size()) address.append(before.substr(p + 3));
  f.gatewayAddress = address;
  LineText receiver("UUCP@");
  receiver.append(AfterAt(work.view()));
  f.receiver = receiver;
  f.gateway = true;
}

// Personal mail or board mail, and what the host asks for in front of the
// subject: crash, flag names, the serial of the MID turned back. An
// unexpanded list "[name]" reaches no one; a gateway receiver is rewritten
// for the gateway.
void ClassifyMail(const Settings& settings, const PacketAddresses& addresses, MessageState& state, ZConnectFields& f) {
  f.personal = FindChar(f.receiver.view(), '@') != std::string_view::npos;
  SubjectMarkers markers = TakeSubjectMarkers(f.subjectText, f.flagText);
  if (markers.crashMarker && f.personal && addresses.receiver4D.starts_with(settings.toAdr.view())) {
    f.crash = true;
  }
  for (int i = 0; i < markers.serialTurns; ++i) TurnSerialBack(state.messageId);
  // Board mail to a person names him in F-TO when the host gave no
  // X-XP-FTO; without either it is for everybody.
  if (!f.personal && f.fidoTo.empty()) f.fidoTo = f.fTo.empty() ? std::string_view("Alle") : f.fTo.view();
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
    // Personal mail has its "@": the address behind it, the name before.
    const std::string_view receiver = f.receiver.view();
    const std::size_t at = FindChar(receiver, '@');
    const std::string_view address = receiver.substr(at + 1);
    f.toAddressText = address.substr(0, FindBlankParenthesis(address));
    f.receiver.truncate(at);
  } else {
    // The sender's own address, which the header read has read already.
    f.toAddressText = f.fromAddressText;
    f.toZone = f.fromZone;
    f.toNet = f.fromNet;
    f.toNode = f.fromNode;
    f.toPoint = f.fromPoint;
    return;
  }
  FidoAddress to;
  ParseFidoAddress(f.toAddressText.view(), to);
  f.toZone = to.zone;
  f.toNet = to.net;
  f.toNode = to.node;
  f.toPoint = to.point;
}

// A mail whose receiver has no zone cannot be routed: it is not sent, and
// the error report goes back to the sender's own address. The list becomes
// a mail in the host's message base, so the subject of a request mail is
// shown as the run log shows it, without the password of the request.
void RefuseFaultyMail(Settings& settings, ErrorList& errors, const ZConnectFields& f, std::string_view messageId,
                      bool requestMail) {
  Text<64> reportReceiver(f.sender.view());
  reportReceiver.append('@');
  reportReceiver.append(f.fromAddressText.view());
  settings.reportReceiver = reportReceiver;
  ++errors.refusedMails;
  ErrorListLine(errors, "*Fehlerhafte Mail wurde nicht gesendet:*");
  std::string line = "Empf\x84nger: ";
  line += f.receiver.view();
  line += " @ ";
  line += f.toAddressText.view();
  ErrorListLine(errors, line);
  const LineText subject = requestMail ? SubjectWithoutPassword(f.subjectText.view()) : LineText(f.subjectText.view());
  ErrorListLine(errors, std::string("Betreff  : ") + subject.str());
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

// The fixed part at the start of the message buffer.
void WriteFixedPart(const ZConnectFields& f, std::uint16_t attribute, std::uint8_t* buffer) {
  namespace o = message_offset;
  std::memset(buffer, 0, kPackedMessageHeaderSize);
  PutWord(buffer + o::messageType, kMessageType);
  PutWord(buffer + o::origNet, f.fromNet);
  PutWord(buffer + o::origNode, f.fromNode);
  PutWord(buffer + o::destNet, f.toNet);
  PutWord(buffer + o::destNode, f.toNode);
  PutWord(buffer + o::attribute, attribute);
  PutWord(buffer + o::cost, 0);
  std::memcpy(buffer + o::dateTime, f.dateTime.data(), kDateFieldSize);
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
  std::string subject = requestMail ? SubjectWithoutPassword(f.subjectText.view()).str() : f.subjectText.str();
  LogLine(log, LogClass::Normal, "Betreff: " + subject);
  LogLine(log, LogClass::Normal, "");
}

// A file attach carries the bare file name as its subject.
void TakeAttachName(ZConnectFields& f) {
  if (!f.attachSubject.empty()) f.subjectText = UpperCase(f.attachSubject);
  std::size_t slash = f.subjectText.view().rfind('\\');
  if (slash != std::string_view::npos) DeleteChars(f.subjectText, 1, slash + 1);
}

// One of the names behind the fixed part and its zero byte; returns the
// place behind them.
std::uint8_t* PutNameText(std::uint8_t* at, std::string_view text) {
  MoveBytes(at, text.data(), text.size());
  at[text.size()] = 0;
  return at + text.size() + 1;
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
void WriteFirstPart(Run& run, BufferRunAreas& areas, BufferConversion& conversion, const HeaderLineTable& table,
                    ZConnectFields& f, bool requestMail) {
  std::uint8_t* const buffer = areas.message.bytes.data();
  // The fields are cut, not the mail's own texts: the request line, the
  // crash log and the report of a refused mail show them whole.
  const CutNames names = CutMessageNames(f.personal ? f.receiver.view() : f.fidoTo.view(), f.sender.view(),
                                         f.subjectText.view(), f.utf8Text);
  std::uint8_t* end = PutNameText(buffer + kPackedMessageHeaderSize, names.to);
  end = PutNameText(end, names.from);
  end = PutNameText(end, names.subject);
  SpillTarget spillTarget{&run.log, &conversion, f.skip || requestMail};
  MessageWriter out;
  out.bytes = buffer;
  out.capacity = kMessageBufferSize;
  out.length = static_cast<std::size_t>(end - buffer);
  out.bytes[out.length] = 0;
  out.spill = SpillToPacket;
  out.context = &spillTarget;
  const MessageState& state = conversion.message;
  ControlLineContext lineContext{run.settings,
                                 areas.addresses,
                                 table,
                                 state.seenBefore,
                                 state.messageId.view(),
                                 conversion.packedMessages,
                                 names.subjectCut ? f.subjectText.view() : std::string_view()};
  WriteControlLines(lineContext, f, out);

  if (requestMail) {
    // A refused request mail asks for nothing: its report says it was not
    // sent, and the request must not go out behind the user's back.
    if (!f.skip) {
      WriteFileRequest(run.log, run.settings.start, areas.addresses.requestFileName.view(), f.subjectText.view());
    }
    f.skip = true;
    if (conversion.packedMessages > 0) --conversion.packedMessages;
  }
  if (!f.skip) WritePacket(run.log, conversion, out.bytes, out.length);
}

}  // namespace

bool ConvertZConnectMessage(Run& run, BufferRunAreas& areas, BufferConversion& conversion, HeaderLineTable& table) {
  Settings& settings = run.settings;
  MessageState& state = conversion.message;

  ZConnectFields f = FieldsOfThisCall(settings, run.log, conversion, table);
  ClassifyMail(settings, areas.addresses, state, f);
  TakeReceiverAddress(f);
  const bool requestMail = f.personal && settings.fileRequests && IsUpperCaseOf(f.receiver.view(), "FILE REQUEST");
  if (f.toZone == 0) {
    RefuseFaultyMail(settings, run.errors, f, state.messageId.view(), requestMail);
    f.skip = true;
  } else if (requestMail) {
    state.written = true;  // its line goes to the request file
  }
  DropPointParts(f);

  const std::uint16_t attribute = AttributeWord(f);
  if (f.crash && f.personal) LogCrashMail(run.log, f, requestMail);
  WriteFixedPart(f, attribute, areas.message.bytes.data());
  if (f.fileAttach) TakeAttachName(f);
  WriteFirstPart(run, areas, conversion, table, f, requestMail);

  std::uint8_t* const text = areas.message.bytes.data() + kPackedMessageHeaderSize;
  CopiedText copied = TakeText(settings, run.log, areas.input, conversion, f, text);
  std::size_t length = copied.length;
  if (!f.skip) {
    length = WriteFinishedText(settings, run.log, areas.addresses, conversion, f, copied, text);
    ++conversion.messagesCreated;
    state.written = true;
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

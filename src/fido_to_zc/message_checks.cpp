#include "fido_to_zc/message_checks.h"

#include "base/byte_constants.h"
#include "base/run_log.h"
#include "config/settings.h"
#include "fido_to_zc/sender_route.h"

namespace quenlix {

namespace {

constexpr std::uint32_t kMaxKludgeLines = 64;

// An echomail without a usable origin: the message ID is the only trace of
// the system that wrote it.
void SenderFromMessageId(MessageFields& fields, std::uint8_t markMask) {
  FieldText sender(UpToFirstAt(fields.senderText));
  fields.senderAddress = fields.msgIdAddress;
  if (!fields.msgIdAddress.empty()) {
    sender += fields.msgIdAddress;
  } else {
    sender += "unpublished";
    RecordError(fields, "Adresse unklar, ", MarkRule::Always, markMask);
  }
  fields.senderText = sender;
}

void LogField(RunLog& log, std::string_view label, std::string_view value) {
  LogText(log, LogClass::All, label);
  LogLine(log, LogClass::All, value);
}

// Runs after CloseErrorText, so the error line shows no trailing separator; the values are those
// left by the repairs in CheckMessage.
void LogFaults(RunLog& log, const MessageFields& fields) {
  LogLine(log, LogClass::All, "");
  LogField(log, "Absender  : ", fields.senderText);
  LogField(log, "Empf\x84nger : ", fields.toName);
  LogField(log, "Echo      : ", fields.receiverText);
  LogField(log, "Betreff   : ", fields.subjectText);
  LogField(log, "MsgID     : ", fields.msgId);
  LogField(log, "Mailer    : ", fields.mailer);
  LogField(log, "Stichwort : ", KeywordLineText(fields.keywordText));
  if (!fields.errorText.empty()) LogField(log, "Fehler    : ", fields.errorText);
}

}  // namespace

void CloseErrorText(LineText& errorText) {
  if (errorText.size() > 2) errorText.truncate(errorText.size() - 2);
}

LineText KeywordLineText(std::string_view keywordText) {
  LineText line;
  if (keywordText.empty()) return line;
  for (char c : keywordText.substr(1)) {
    if (c == '\r') {
      line += ", ";
    } else {
      line += c;
    }
  }
  return line;
}

namespace {

// An echomail needs an origin line with an address: without one the sender
// comes from the MSGID.
void CheckOrigin(MessageFields& fields, const MessageLines& lines, std::uint8_t mask) {
  if (fields.netmail) return;
  std::string_view origin = OriginFromLastParenthesis(fields, lines);
  bool missing = origin.empty();
  if (missing) {
    RecordKeyword(fields, "Origin fehlt", MarkRule::Always, mask);
  } else if (origin.find('-') != std::string_view::npos) {
    RecordKeyword(fields, "Origin falsch", MarkRule::Always, mask);
    missing = true;
  }
  if (missing) SenderFromMessageId(fields, mask);
}

// Header texts longer than their fields in a stored message.
void CheckLengths(MessageFields& fields, std::uint8_t mask) {
  if (fields.toUserNameLength > kNameFieldBytes)
    RecordError(fields, "Empf\x84nger zu lang, ", MarkRule::LengthFaults, mask);
  if (fields.fromUserNameLength > kNameFieldBytes)
    RecordError(fields, "Absender zu lang, ", MarkRule::LengthFaults, mask);
  if (fields.subjectLength > kSubjectFieldBytes) RecordError(fields, "Betreff zu lang, ", MarkRule::LengthFaults, mask);
  if (fields.dateTimeLength > kDateFieldBytes) RecordError(fields, "Datum zu lang, ", MarkRule::LengthFaults, mask);
}

// The MSGID against the REPLY and the sender's address.
void CheckMessageId(MessageFields& fields, std::uint8_t mask) {
  if (fields.msgId.empty()) {
    RecordError(fields, "MsgId fehlt, ", MarkRule::KludgeFaults, mask);
  } else if (fields.msgId == fields.replyId) {
    // A reply to itself would make the host thread the message under itself.
    RecordError(fields, "MsgId=Reply, ", MarkRule::KludgeFaults, mask);
    fields.replyId.clear();
  }
  if (!fields.msgId.empty() && !fields.msgIdAddress.empty() && fields.fromText.empty() &&
      !(fields.senderAddress == fields.msgIdAddress)) {
    RecordError(fields, "MsgId und Absender unterschiedlich, ", MarkRule::Always, mask);
  }
  if (fields.senderAddress.front() == '0') RecordError(fields, "Falsche Adresse ,", MarkRule::Always, mask);
}

// Date, subject, sender and receiver a ZConnect message cannot do without.
void CheckMissingFields(MessageFields& fields, std::uint8_t mask) {
  if (fields.dateTimeLength == 0) RecordError(fields, "Datum fehlt, ", MarkRule::MissingFields, mask);
  if (fields.dateInvalid) RecordError(fields, "Datum ung\x81ltig, ", MarkRule::MissingFields, mask);
  if (fields.subjectText.empty() || fields.subjectText == " ")
    RecordError(fields, "Betreff fehlt, ", MarkRule::MissingFields, mask);
  if (fields.senderText.front() == '@') RecordError(fields, "Absender fehlt, ", MarkRule::MissingFields, mask);
  if (fields.toName.empty() || fields.receiverText.front() == '@') {
    RecordError(fields, "Empf\x84nger fehlt, ", MarkRule::MissingFields, mask);
    fields.toName = "unpublished";
  }
}

// A faulty message is marked only where the marking takes effect; then
// nothing of it may be lost: every line goes back into the body, the header
// block and the SEEN-BY lines included.
void KeepFaultyMessageWhole(MessageFields& fields, MessageLines& lines, std::uint8_t mask) {
  if (fields.faulty && (mask & kMarkingHasNoEffect) == 0) {
    std::uint32_t length = 0;
    for (std::uint32_t k = 1; k <= lines.count; ++k) {
      lines.keepInBody[k] = true;
      length += static_cast<std::uint32_t>(lines.length[k]) + 2u;
    }
    fields.bodyLength = length;
  } else {
    fields.faulty = false;
  }
}

}  // namespace

void CheckMessage(const Settings& settings, RunLog& log, MessageFields& fields, MessageLines& lines) {
  const std::uint8_t mask = settings.markError;

  if (fields.crash) RecordKeyword(fields, "*Crashmail*", MarkRule::Never, mask);
  // Faulty, so that what there is of it all stands in the body.
  if (fields.cutOff) RecordError(fields, "Nachricht abgeschnitten, ", MarkRule::Always, mask);
  CheckOrigin(fields, lines, mask);
  CheckLengths(fields, mask);
  CheckMessageId(fields, mask);
  CheckMissingFields(fields, mask);
  if (fields.kludgeCount > kMaxKludgeLines) RecordKeyword(fields, "Zuviele Kludge-Lines", MarkRule::Always, mask);

  if (fields.errorText.empty() && fields.keywordText.empty()) return;
  CloseErrorText(fields.errorText);
  if (settings.logLevel == kLogAll) LogFaults(log, fields);
  KeepFaultyMessageWhole(fields, lines, mask);
}

}  // namespace quenlix

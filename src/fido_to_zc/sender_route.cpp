#include "fido_to_zc/sender_route.h"

#include "base/text_utils.h"
#include "fido_to_zc/charset/translation.h"
#include "fido_to_zc/stranger_names.h"
#include "formats/packed_message.h"

namespace quenlix {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Everything behind the first c; the whole text when it has none.
std::string_view BehindFirst(std::string_view text, char c) {
  std::size_t p = text.find(c);
  return p == std::string_view::npos ? text : text.substr(p + 1);
}

// The text in front of the first c; the whole text when it has none.
std::string_view InFrontOfFirst(std::string_view text, char c) { return text.substr(0, text.find(c)); }

}  // namespace

std::string_view UpToFirstAt(std::string_view text) {
  std::size_t p = text.find('@');
  return p == std::string_view::npos ? std::string_view() : text.substr(0, p + 1);
}

LineText RouteWithBase(std::string_view route, std::string_view senderText, std::string_view receiver3D) {
  std::string_view base;
  if (route.empty()) {
    base = BehindFirst(BehindFirst(senderText, '@'), ':');
  } else {
    base = route;
    if (base.back() == ' ') base.remove_suffix(1);
  }
  LineText result(receiver3D);
  result += '!';
  result += base;
  return result;
}

LineText OriginAddress(std::string_view fromLastParenthesis) {
  std::string_view t = fromLastParenthesis.substr(0, LineText::capacity);
  while (!t.empty() && t.back() != ')') t.remove_suffix(1);
  if (!t.empty() && t.front() == '(') t.remove_prefix(1);
  if (!t.empty() && t.back() == ')') t.remove_suffix(1);
  while (!t.empty() && !IsDigit(t.front())) t.remove_prefix(1);
  return LineText(InFrontOfFirst(t, '@'));
}

std::string_view WithoutPointZero(std::string_view address) {
  if (address.ends_with(".0")) address.remove_suffix(2);
  return address;
}

void SplitIntl(std::string_view intl, std::string_view toPoint, std::string_view fromPoint, Text<32>& receiverAddress,
               Text<32>& senderAddress) {
  std::size_t blank = intl.find(' ');
  std::string_view receiverPart = blank == std::string_view::npos ? std::string_view() : intl.substr(0, blank);
  std::string_view senderPart = blank == std::string_view::npos ? intl : intl.substr(blank + 1);
  receiverAddress = receiverPart;
  if (!toPoint.empty() && receiverPart.find('.') == std::string_view::npos) receiverAddress += toPoint;
  senderAddress = senderPart;
  if (!fromPoint.empty() && senderPart.find('.') == std::string_view::npos) senderAddress += fromPoint;
}

// The subject of a file attach names the file; the host gets its bare name
// only. A stranger's subject must never reach it as a path, in the form of
// either system ("..\..\x" or "../../etc/passwd"); what is left of a
// directory name alone ("", ".", "..") names no file and gives an empty
// name (no FILE line).
FieldText AttachFileName(std::string_view subject) {
  const std::size_t p = subject.find_last_of("\\/");
  const std::string_view name = p == std::string_view::npos ? subject : subject.substr(p + 1);
  if (name == "." || name == "..") return FieldText();
  return PlainFileName(name);
}

Text<80> GatewayFullName(LineText& fromText, std::string_view senderText) {
  Text<80> fullName;
  std::size_t open = fromText.view().find('<');
  std::size_t close = fromText.view().find('>');
  if (open != std::string_view::npos && close != std::string_view::npos) {
    LineText old = fromText;
    std::string_view o = old.view();
    if (close > open) {
      fromText = o.substr(open + 1, close - open - 1);
      LineText rest(o.substr(0, open));
      rest += o.substr(close + 1);
      fullName = TrimBlanksView(rest.view());
    } else {
      // ">" in front of "<": no address between them, the whole text names.
      fromText.clear();
      fullName = TrimBlanksView(o);
    }
  }
  std::string_view from = fromText.view();
  if (std::size_t quote = from.find('"'); quote != std::string_view::npos) {
    std::size_t next = from.find('"', quote + 1);
    fullName = next == std::string_view::npos ? std::string_view() : from.substr(quote + 1, next - quote - 1);
  }
  if (std::size_t open2 = from.find('('); open2 != std::string_view::npos) {
    std::size_t close2 = from.find(')', open2 + 1);
    fullName = close2 == std::string_view::npos ? std::string_view() : from.substr(open2 + 1, close2 - open2 - 1);
  }
  if (fullName.empty()) {
    // The Fido user name; a sender text without "@" (its address cut off by
    // an overlong name) offers none.
    std::size_t at = senderText.find('@');
    if (at != std::string_view::npos) fullName = senderText.substr(0, at);
  }
  if (fullName.front() == '"' || fullName.front() == '(') {
    DeleteChars(fullName, 1, 1);
    fullName.truncate(fullName.size() == 0 ? 0 : fullName.size() - 1);
  }
  return fullName;
}

void CutGatewayAddress(LineText& fromText) {
  fromText.truncate(fromText.view().find(' '));
  std::size_t at = fromText.view().find('@');
  if (at == std::string_view::npos) return;
  LineText marked(fromText.view().substr(0, at));
  marked += " # ";
  marked += fromText.view().substr(at + 1);
  fromText = marked;
}

FieldText GatewaySenderText(std::string_view address, std::string_view senderAddress, Text<80>& fullName) {
  if (fullName.empty()) {
    // The user part: what stands in front of the blank of " # ".
    std::size_t hash = address.find('#');
    fullName = hash == std::string_view::npos || hash == 0 ? std::string_view() : address.substr(0, hash - 1);
  }
  fullName = InFrontOfFirst(fullName.view(), '%');
  if (address.empty()) return FieldText();
  FieldText sender(address);
  sender += '@';
  sender += senderAddress;
  sender += " (";
  sender += fullName;
  sender += ')';
  return sender;
}

bool MarkInternetSender(FieldText& senderText, std::string_view fullName) {
  std::string_view s = senderText.view();
  std::size_t first = s.find('@');
  if (first == std::string_view::npos || s.find('@', first + 1) == std::string_view::npos) return false;
  FieldText marked(s.substr(0, first));
  marked += " # ";
  marked += s.substr(first + 1);
  if (!fullName.empty()) {
    marked += " (";
    marked += fullName;
    marked += ')';
  }
  senderText = marked;
  return true;
}

std::string_view OriginFromLastParenthesis(const MessageFields& fields, const MessageLines& lines) {
  if (fields.originParenthesis == kNoPosition || fields.originLine == 0 || fields.originLine > lines.count) {
    return {};
  }
  std::string_view line = lines.line(fields.originLine);
  std::int64_t offset =
      static_cast<std::int64_t>(fields.originParenthesis) - static_cast<std::int64_t>(lines.start[fields.originLine]);
  if (offset < 0 || static_cast<std::uint64_t>(offset) >= line.size()) return {};
  return line.substr(static_cast<std::size_t>(offset));
}

void SetRouteAndAddresses(const PacketAddresses& addresses, MessageFields& fields, const MessageLines& lines) {
  // The route base is taken before the points are added: ROT names systems,
  // and a point is no system of the route.
  fields.route = RouteWithBase(fields.route, fields.senderText, addresses.receiver3D);

  if (!fields.toPoint.empty()) {
    fields.receiverText += fields.toPoint;
    fields.receiverAddress += fields.toPoint;
  }
  if (!fields.fromPoint.empty()) {
    fields.senderText += fields.fromPoint;
    fields.senderAddress += fields.fromPoint;
  }

  // Echomail names its true origin only in the origin line; the packed
  // message's net/node is that of the last system that packed it.
  if (!fields.netmail && fields.originParenthesis != kNoPosition) {
    LineText address = OriginAddress(OriginFromLastParenthesis(fields, lines));
    if (address.empty()) {
      fields.originParenthesis = kNoPosition;
    } else {
      // A point 0 is the node itself, written so in every other address of
      // it: the host would file the two forms as two senders.
      FieldText sender(UpToFirstAt(fields.senderText));
      sender += WithoutPointZero(address);
      fields.senderText = sender;
      fields.senderAddress = WithoutPointZero(address);
      fields.savedSenderText = fields.senderText;
      fields.savedSenderAddress = fields.senderAddress;
    }
  }

  fields.fileAttach =
      (fields.attribute & attribute_bit::FIL) != 0 || fields.fidoFlags.view().find("FIL") != std::string_view::npos;

  // INTL carries both full addresses across zones and has the last word.
  if (!fields.intl.empty()) {
    SplitIntl(fields.intl, fields.toPoint, fields.fromPoint, fields.receiverAddress, fields.senderAddress);
    FieldText receiver(UpToFirstAt(fields.receiverText));
    receiver += fields.receiverAddress;
    fields.receiverText = receiver;
    FieldText sender(UpToFirstAt(fields.senderText));
    sender += fields.senderAddress;
    fields.senderText = sender;
    fields.savedSenderText = fields.senderText;
    fields.savedSenderAddress = fields.senderAddress;
  }
}

void FinishSenderAndReceiver(const Settings& settings, const XlatTables& xlat, MessageFields& fields,
                             MessageLines& lines) {
  if (fields.fileAttach) fields.fileName = AttachFileName(fields.subjectText);

  if (!fields.netmail) {
    KeepAreaNameBytes(fields.area);
    fields.receiverText = fields.area;
  }

  fields.fullName.clear();
  if (settings.transformGate && fields.replyAddress.view().find('@') != std::string_view::npos) {
    fields.fromText = fields.replyAddress;
  }
  if (!fields.fromText.empty()) {
    if (settings.gateXlat) {
      fields.lineTables[1] = ChooseXlatTable(xlat, fields.charset, TranslationPass::Gateway);
      TranslateMessageCharset(xlat, fields, lines, fields.lineCount, TranslationPass::Gateway);
    }
    fields.fullName = GatewayFullName(fields.fromText, fields.senderText);
  }

  if (fields.fromNameHasAt && MarkInternetSender(fields.senderText, fields.fullName)) {
    fields.fromText.clear();
  }

  if (settings.transformGate && !fields.fromText.empty()) {
    CutGatewayAddress(fields.fromText);
    FieldText sender = GatewaySenderText(fields.fromText, fields.senderAddress, fields.fullName);
    if (sender.empty()) {
      // The gateway text held no address: keep the Fido sender.
      fields.senderText = fields.savedSenderText;
      fields.senderAddress = fields.savedSenderAddress;
    } else {
      fields.senderText = sender;
    }
  }

  if (!fields.netmail) {
    FieldText board(settings.boardPath);
    board += fields.receiverText;
    fields.receiverText = board;
  }

  TrimBlanks(fields.route);

  if (fields.noTextLines && fields.fileAttach && settings.deleteEmpty) {
    fields.discard = true;
    return;
  }

  // A netmail that reached us through exactly two systems, the second of
  // them not the sender itself, was sent crash to the node that routed it.
  if (fields.netmail && fields.viaCount == 2 && !fields.crash && !(fields.viaAddresses[0] == fields.viaAddresses[1]) &&
      fields.senderAddress.view().find(fields.viaAddresses[1].view()) == std::string_view::npos) {
    fields.crash = true;
  }
}

}  // namespace quenlix

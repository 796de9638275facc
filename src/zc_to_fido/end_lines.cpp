#include "zc_to_fido/end_lines.h"

#include <cstring>

#include "base/byte_constants.h"
#include "base/byte_scan.h"
#include "base/date_shift.h"
#include "base/text_utils.h"

namespace quenlix {

namespace {

// Removes count bytes at from; the zero byte behind the text moves with it.
void RemoveBytes(std::uint8_t* text, std::size_t& length, std::size_t from, std::size_t count) {
  if (from >= length) return;
  if (count > length - from) count = length - from;
  std::memmove(text + from, text + from + count, length - from - count + 1);
  length -= count;
}

// Inserts bytes at at, when the room allows; the zero byte moves with it.
void InsertBytes(std::uint8_t* text, std::size_t& length, std::size_t capacity, std::size_t at,
                 std::string_view bytes) {
  if (at > length || length + bytes.size() + 1 > capacity) return;
  std::memmove(text + at + bytes.size(), text + at, length - at + 1);
  std::memcpy(text + at, bytes.data(), bytes.size());
  length += bytes.size();
}

// The bytes that end a line in a text still in the buffer.
constexpr StopBytes kLineEndBytes{kLf, kCr, kCr};

// The first CR from at on, or length when the text has none.
std::size_t LineEnd(const std::uint8_t* text, std::size_t length, std::size_t at) {
  while (at < length && text[at] != kCr) ++at;
  return at;
}

}  // namespace

void ResetOriginDetector(OriginDetector& detector) {
  detector.matchCount = 0;
  detector.originStart = 0;
}

std::size_t FeedOriginSpan(OriginDetector& detector, const std::uint8_t* bytes, std::size_t size, bool& originFound) {
  // The pattern is " *" and nine more bytes. Away from a "*" the detector
  // only knows two states: nothing matched, or one blank matched; a blank
  // turns the one into the other (a second blank breaks the match and is
  // not tried again), any other byte makes it nothing. So between two "*"
  // only the blanks in front of the next one count, and the bytes from a
  // "*" on go through the detector one by one while a match is in progress.
  auto isBlank = [](std::uint8_t b) { return b == ' ' || b == 0; };
  std::size_t matched = detector.matchCount;
  std::size_t last = size;
  std::size_t i = 0;
  while (i < size) {
    if (matched >= 2) {
      std::uint8_t byte = bytes[i] == 0 ? std::uint8_t{' '} : bytes[i];
      if (byte == static_cast<std::uint8_t>(kOriginPattern[matched])) {
        if (++matched == kOriginPattern.size()) {
          matched = 0;
          originFound = true;
          last = i;
        }
      } else {
        matched = 0;
      }
      ++i;
      continue;
    }
    const void* star = std::memchr(bytes + i, '*', size - i);
    std::size_t next =
        star != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(star) - bytes) : size;
    std::size_t blanksFrom = next;
    while (blanksFrom > i && isBlank(bytes[blanksFrom - 1])) --blanksFrom;
    std::size_t before = blanksFrom == i ? matched : 0;
    matched = before ^ ((next - blanksFrom) & 1u);
    if (next == size) break;
    matched = matched == 1 ? 2 : 0;  // the "*" itself
    i = next + 1;
  }
  detector.matchCount = matched;
  return last;
}

namespace {

// Where the origin line found in the text stands in the buffer. Positions of
// the detector count the whole text; an origin line that went to the
// packet with an earlier chunk of a long text can no longer be changed,
// though it still counts as found.
struct OriginInBuffer {
  bool present = false;
  std::size_t start = 0;  // index in the buffer; 0 when not present
};

OriginInBuffer FindOriginInBuffer(const EndLineContext& context, std::size_t length) {
  OriginInBuffer origin;
  origin.present = context.originFound && context.originStart >= context.textWritten &&
                   context.originStart - context.textWritten < length;
  if (origin.present) origin.start = static_cast<std::size_t>(context.originStart - context.textWritten);
  return origin;
}

// A text that does not end in a line end would carry the first end line on
// its last line.
bool LastLineOpen(const std::uint8_t* text, std::size_t length) { return length > 0 && text[length - 1] != kCr; }

// The end lines always begin on a line of their own.
void StartOnOwnLine(LineText& trailer, bool lastLineOpen) {
  if (trailer.empty() && lastLineOpen) trailer.append('\r');
}

// Personal mail carries no origin line: it goes with its line end, and a
// row of empty lines it leaves at the end of the text becomes one line end.
void CutOriginLine(std::uint8_t* text, std::size_t& length, std::size_t originStart) {
  std::size_t end = LineEnd(text, length, originStart);
  RemoveBytes(text, length, originStart, (end < length ? end + 1 : end) - originStart);
  while (length > 2 && text[length - 1] == kCr && text[length - 2] == kCr) {
    --length;
    text[length] = 0;
  }
}

void AppendViaLine(const EndLineContext& context, LineText& trailer) {
  if (context.viaLine != nullptr) {
    trailer.append(context.viaLine->view());
  } else {
    trailer.append(ViaLine(context.settings, context.addresses).view());
  }
}

// The start of the line in front of the origin line, or of the last line
// of a text without one: the place where a tearline of board mail stands.
std::size_t TearlinePlace(const std::uint8_t* text, std::size_t length, std::size_t originStart) {
  const std::size_t k = originStart > 0 ? originStart - 1 : (length >= 2 ? length - 2 : 0);
  const std::size_t lineEnd = FindLastStopByte(text, k, kLineEndBytes);
  return lineEnd == k ? 0 : lineEnd + 1;
}

// Brings the tearline at k into the configured form: gone with NONE,
// otherwise "---" and the configured text (nothing behind "---" when that
// is empty).
void ReshapeTearline(const TearlineSetting& tearline, std::uint8_t* text, std::size_t& length, std::size_t capacity,
                     std::size_t k) {
  std::size_t end = LineEnd(text, length, k);
  if (tearline.form == TearlineSetting::Form::None) {
    // The tearline goes with the line end in front of it, so its own CR
    // ends the line before; a tearline on the first line takes its CR.
    if (k > 0) RemoveBytes(text, length, k - 1, end - (k - 1));
    else RemoveBytes(text, length, 0, end < length ? end + 1 : end);
    return;
  }
  RemoveBytes(text, length, k + 3, end - (k + 3));
  if (!tearline.text.empty()) {
    Text<40> replacement(" ");
    replacement.append(tearline.text.view());
    InsertBytes(text, length, capacity, k + 3, replacement.view());
  }
}

// Whether board mail has its own tearline (any line that begins with three
// hyphens), which is then reshaped when TEARLINE is given.
bool TakeOwnTearline(const EndLineContext& context, const OriginInBuffer& origin, std::uint8_t* text,
                     std::size_t& length, std::size_t capacity) {
  // An origin line already in the packet took the end of the text with it.
  if (context.originFound && !origin.present) return true;
  std::size_t k = TearlinePlace(text, length, origin.start);
  bool found = k + 2 < length && text[k] == '-' && text[k + 1] == '-' && text[k + 2] == '-';
  if (found && context.settings.tearline.form != TearlineSetting::Form::NotSet) {
    ReshapeTearline(context.settings.tearline, text, length, capacity, k);
  }
  return found;
}

// The tearline of board mail that has none of its own (the caller leaves
// it out with NONE).
void AppendTearline(const TearlineSetting& tearline, bool lastLineOpen, LineText& trailer) {
  StartOnOwnLine(trailer, lastLineOpen);
  if (tearline.form == TearlineSetting::Form::NotSet || tearline.text.empty()) {
    trailer.append("---\r");
  } else {
    trailer.append("--- ");
    trailer.append(tearline.text.view());
    trailer.append('\r');
  }
}

// This point's origin line for board mail without one. As the first end
// line it gets a CR in front unless the text ends in an empty line: the CR
// closes an open last line, or leaves an empty line behind a closed one.
void AppendOriginLine(const Settings& settings, const std::uint8_t* text, std::size_t length, bool lastLineOpen,
                      LineText& trailer) {
  if (trailer.empty() && (length < 2 || text[length - 2] != kCr || lastLineOpen)) {
    trailer.append('\r');
  }
  trailer.append(kOriginPattern);
  trailer.append("QUENLIX Version ");
  trailer.append(kProgramVersion);
  trailer.append(" (");
  trailer.append(settings.fromAdr.view());
  trailer.append(")\r");
}

// SEEN-BY and PATH of board mail with this point's net/node, as the
// settings or the board's path definition ask for them.
void AppendSeenByAndPath(const EndLineContext& context, bool lastLineOpen, LineText& trailer) {
  const Settings& settings = context.settings;
  std::string_view address = context.addresses.sender3D.view();
  std::size_t colon = FindChar(address, ':');
  if (colon != std::string_view::npos) address = address.substr(colon + 1);
  const PathDefinition* definition = context.pathDefinition;
  bool seenBy = settings.outSeenBy || (definition != nullptr && definition->forceSeenBy);
  bool path = settings.outPath || (definition != nullptr && definition->forcePath);
  if (seenBy || path) StartOnOwnLine(trailer, lastLineOpen);
  if (seenBy) {
    trailer.append("SEEN-BY: ");
    trailer.append(address);
    trailer.append('\r');
  }
  if (path) {
    trailer.append("\x01PATH: ");
    trailer.append(address);
    trailer.append('\r');
  }
}

}  // namespace

LineText ViaLine(const Settings& settings, const PacketAddresses& addresses) {
  const FieldText utc = ZConnectDate(settings.start, settings.timeZone.view());
  LineText line("\x01Via ");
  line.append(addresses.sender4D.view());
  line.append(" @");
  line.append(utc.view().substr(0, 8));
  line.append('.');
  line.append(utc.view().substr(8, 6));
  line.append(".UTC QUENLIX ");
  line.append(kProgramVersion);
  line.append('\r');
  return line;
}

LineText FinishMessage(const EndLineContext& context, std::uint8_t* text, std::size_t& length, std::size_t capacity) {
  const Settings& settings = context.settings;
  const OriginInBuffer origin = FindOriginInBuffer(context, length);
  LineText trailer;

  if (context.personal) {
    if (origin.present) CutOriginLine(text, length, origin.start);
    if (settings.ownVia) {
      StartOnOwnLine(trailer, LastLineOpen(text, length));
      AppendViaLine(context, trailer);
    }
    return trailer;
  }

  const bool ownTearline = TakeOwnTearline(context, origin, text, length, capacity);
  const bool lastLineOpen = LastLineOpen(text, length);
  if (settings.tearline.form != TearlineSetting::Form::None && !ownTearline) {
    AppendTearline(settings.tearline, lastLineOpen, trailer);
  }
  if (!context.originFound) AppendOriginLine(settings, text, length, lastLineOpen, trailer);
  AppendSeenByAndPath(context, lastLineOpen, trailer);
  return trailer;
}

}  // namespace quenlix

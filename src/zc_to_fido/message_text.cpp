#include "zc_to_fido/message_text.h"

#include <cstdint>
#include <cstring>

#include "base/byte_constants.h"
#include "base/byte_scan.h"
#include "base/date_shift.h"
#include "formats/input_reader.h"
#include "formats/packed_message.h"
#include "formats/zconnect_reader.h"
#include "zc_to_fido/end_lines.h"

namespace quenlix {

namespace {

// A long text is written in pieces of this size while more than a block of
// it is still to come; the last three bytes stay for the line joining and
// the end-line rules, which look back that far.
constexpr std::size_t kTextChunk = 32768;
constexpr std::size_t kTextKeep = 3;
// Lines of an earlier mail's control data that a forwarded or re-sent text
// carries in its body: kept as they are, a tosser or reader would take them
// for this mail's own (a second MSGID makes it a dupe of the original, an
// old PATH or SEEN-BY misleads the routing). They are written in the form
// readers show for forwarded kludges: "@" for the 0x01 at the start of a
// line, "SEEN+BY:" for "SEEN-BY:".
constexpr std::uint8_t kShownKludgeMark = '@';
constexpr std::string_view kSeenBy = "SEEN-BY:";
constexpr std::size_t kSeenByDash = 4;  // the "-" of "SEEN-BY:"
// The room for the text from its place in the message buffer on.
constexpr std::size_t kTextRoom = kMessageBufferSize - kPackedMessageHeaderSize;

// Goes back to the start of the text for a later receiver: the block that
// held it is read again when a later block has replaced it.
void ReturnToText(InputBlock& input, const MessageState& state) {
  if (input.refilled) {
    int error = input.file != nullptr ? input.file->seek(input.textBlockOffset) : platform::kErrBadHandle;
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
// buffer: a NUL becomes a blank, LF bytes go, a line that begins with 0x01
// or "SEEN-BY:" is written in its forwarded form (see kKludgeMark), and
// while more than a block of the text is still to come it goes to the
// packet in chunks of kTextChunk bytes, always at the moment the buffer
// holds kTextChunk + kTextKeep.
//
// When lines are joined, a line that ends in a blank goes on with the next
// line: only its CR goes, so the blank stays between the two words. Whether
// the next line is empty is known only with its first byte, so the CR
// stays in the text until then. The signature separator "-- " and a line in
// front of an empty line keep their CR.
struct TextCopy {
  RunLog& log;
  BufferConversion& conversion;
  std::uint8_t* text;
  std::uint64_t bodyLength;
  bool connectLines;
  bool skip;
  std::size_t index = 0;        // bytes in text
  std::uint64_t written = 0;    // bytes of this text already in the packet
  std::uint64_t lineStart = 0;  // where the current line of the ZConnect text begins, over the whole text
  bool joinPending = false;     // the last byte in text is a CR that goes when a line follows
  // The next byte of the ZConnect text begins one of its lines, and how much
  // of "SEEN-BY:" the line has begun with. A line is what a CR ends in the
  // text; the LF bytes that go do not count. The first line begins at once.
  bool atLineStart = true;
  std::size_t seenByMatched = 0;

  // The bytes the rules below look at; the rest is copied as it stands. A
  // CR always is one: the next line's first bytes are looked at one by one.
  static constexpr StopBytes kStops{0, kLf, kCr};

  // The index at which the next chunk goes to the packet: none while no
  // more than a block of the text is still to come. It changes only with
  // a chunk written, so it is not worked out again for every byte.
  std::size_t flushAt = FlushPoint(bodyLength, 0);

  static std::size_t FlushPoint(std::uint64_t bodyLength, std::uint64_t written) {
    const bool chunksDue = bodyLength - written > kInputBlockSize;
    return chunksDue ? kTextChunk + kTextKeep : SIZE_MAX;
  }

  void flushIfDue() {
    if (index >= flushAt) {
      if (!skip) WritePacket(log, conversion, text, kTextChunk);
      std::memmove(text, text + kTextChunk, index - kTextChunk);
      index -= kTextChunk;
      written += kTextChunk;
      flushAt = FlushPoint(bodyLength, written);
    }
  }

  void copy(const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
      // An LF is no byte of the next line; any other byte decides the join.
      if (joinPending && *bytes != kLf) settleJoin(*bytes);
      if ((atLineStart || seenByMatched > 0) && takeLineStart(bytes, size)) continue;
      // The plain run up to the next special byte, cut where a chunk falls
      // due: no chunk is due inside a run.
      std::size_t room = size;
      if (flushAt - index < room) room = flushAt - index;
      // The copy may write up to text[index + room) while it looks for the
      // special byte, and the text has that room: while chunks are due the
      // run ends at the next chunk, and once none is, the rest of the text
      // (never more bytes than are still to be read) fits whole.
      std::size_t plain = CopyToStopByte(text + index, bytes, room, kStops);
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
    if (byte == kCr) {
      if (connectLines) endLine();
      atLineStart = true;
    }
    flushIfDue();
    // The LF of a CR LF goes without another look.
    if (byte == kCr && size > 0 && *bytes == kLf) {
      ++bytes;
      --size;
    }
  }

  // The byte at bytes[0] while a line begins: stored here, one at a time,
  // when it is a byte of the line's own (false for the special bytes, which
  // the copy takes as ever). The "-" of "SEEN-BY:" becomes "+" once the
  // colon is stored: it still stands in the buffer then, as a chunk always
  // leaves the last three bytes behind.
  bool takeLineStart(const std::uint8_t*& bytes, std::size_t& size) {
    std::uint8_t byte = *bytes;
    if (byte == kLf) {
      ++bytes;
      --size;
      return true;
    }
    const bool firstByte = atLineStart;
    atLineStart = false;
    if (byte == 0 || byte == kCr) {
      seenByMatched = 0;
      return false;
    }
    if (firstByte && byte == kKludgeMark) byte = kShownKludgeMark;
    seenByMatched = byte == static_cast<std::uint8_t>(kSeenBy[seenByMatched]) ? seenByMatched + 1 : 0;
    text[index++] = byte;
    if (seenByMatched == kSeenBy.size()) {
      text[index - (kSeenBy.size() - kSeenByDash)] = '+';
      seenByMatched = 0;
    }
    ++bytes;
    --size;
    flushIfDue();
    return true;
  }

  // A CR just stored (only when lines are joined): the line it ends may go
  // on with the next one. Three bytes of the line and its CR always stand
  // in the buffer, however the chunks fell: a chunk leaves kTextKeep.
  void endLine() {
    const std::uint64_t at = written + index - 1;
    const std::uint64_t length = at - lineStart;
    lineStart = at + 1;
    const bool signature = length == 3 && text[index - 4] == '-' && text[index - 3] == '-';
    joinPending = length > 0 && text[index - 2] == ' ' && !signature;
  }

  // The first byte of the line behind a pending CR: an empty line keeps the
  // CR, any other takes it away and goes on the line before.
  void settleJoin(std::uint8_t next) {
    joinPending = false;
    if (next == kCr) return;
    --index;
    --lineStart;
  }
};

// Copies the text from the input position on into text, LEN bytes of it,
// watching for the origin line; sets state.originFound when it meets one.
CopiedText CopyText(const Settings& settings, RunLog& log, InputBlock& input, BufferConversion& conversion,
                    const ZConnectFields& f, std::uint8_t* text) {
  OriginDetector detector;
  ResetOriginDetector(detector);
  TextCopy copy{log, conversion, text, static_cast<std::uint64_t>(f.bodyLength), settings.connectLines, f.skip};
  std::uint64_t toRead = BodyBytesFromHere(input, f.bodyLength);
  // The text goes in spans: the rest of the block, or of the text.
  while (toRead > 0 && input.position < input.count) {
    std::uint32_t end = input.count;
    if (end - input.position > toRead) end = input.position + static_cast<std::uint32_t>(toRead);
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
    toRead -= size;
    input.position = end;
    AdvanceInput(input, input.position);
  }
  return CopiedText{copy.index, copy.written, detector.originStart};
}

}  // namespace

CopiedText TakeText(const Settings& settings, RunLog& log, InputBlock& input, BufferConversion& conversion,
                    const ZConnectFields& f, std::uint8_t* text) {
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

std::size_t WriteFinishedText(const Settings& settings, RunLog& log, const PacketAddresses& addresses,
                              BufferConversion& conversion, const ZConnectFields& f, const CopiedText& copied,
                              std::uint8_t* text) {
  // The Via line's date is the run's start: the same for every message.
  if (f.personal && settings.ownVia && !conversion.viaLineDone) {
    conversion.viaLine = ViaLine(settings, addresses);
    conversion.viaLineDone = true;
  }
  EndLineContext endContext{settings,
                            addresses,
                            f.personal,
                            f.currentPathDefinition,
                            conversion.message.originFound,
                            copied.originStart,
                            copied.written,
                            conversion.viaLineDone ? &conversion.viaLine : nullptr};
  std::size_t length = copied.length;
  text[length] = 0;
  LineText trailer = FinishMessage(endContext, text, length, kTextRoom);
  WritePacket(log, conversion, text, length);
  // The zero byte that ends the packed message goes with the trailer
  // when the trailer has room for it.
  if (trailer.size() < LineText::capacity) {
    trailer.append('\0');
    WritePacket(log, conversion, trailer.data(), trailer.size());
  } else {
    WritePacket(log, conversion, trailer.data(), trailer.size());
    static constexpr std::uint8_t kZero = 0;
    WritePacket(log, conversion, &kZero, 1);
  }
  return length;
}

}  // namespace quenlix

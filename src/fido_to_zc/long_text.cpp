#include "fido_to_zc/long_text.h"

#include <algorithm>
#include <cstring>

#include "base/byte_constants.h"
#include "base/byte_scan.h"
#include "fido_to_zc/undeclared_soft_returns.h"
#include "formats/message_split.h"
#include "formats/packed_message.h"
#include "formats/soft_return.h"

namespace quenlix {

namespace {

// Below this room for the text (header texts of nearly 64 KB, which only a
// broken or hostile packet has) the whole text is middle.
constexpr std::uint32_t kLeastRoom = 64;

// CR ends a line, and 0x8D too where it is a soft return.
bool IsLineEnd(std::uint8_t b, bool softReturns) { return b == kCr || (softReturns && b == kSoftReturn); }

int ReadAt(platform::File& file, std::uint64_t offset, std::uint8_t* into, std::uint32_t n) {
  if (int code = file.seek(offset); code != 0) return code;
  std::size_t got = 0;
  if (int code = file.read(into, n, got); code != 0) return code;
  // The packet was whole a moment ago: less of it now is a fault too.
  return got == n ? 0 : platform::kErrRead;
}

// The middle as body lines, byte by byte as the split and the body writer
// treat a short text. Where the middle begins: at the text's first byte, at
// a line start, or inside line 1 (its start is the head).
enum class MiddleStart { TextStart, LineStart, InsideFirstLine };

// Sink that counts: the rest of a cut line 1, and the body bytes behind it.
struct CountingSink {
  std::uint64_t rest = 0;
  std::uint64_t body = 0;
  void bytes(bool firstLine, const std::uint8_t*, std::size_t n) { (firstLine ? rest : body) += n; }
};

// Sink that writes, through a small buffer; the rest of line 1 only when
// line 1 is in the body.
class WritingSink {
 public:
  WritingSink(platform::OutputFile& out, const std::array<const XlatTable*, 2>& tables, bool firstLineKept)
      : out_(out), tables_(tables), firstLineKept_(firstLineKept) {}

  std::uint64_t written() const { return written_; }

  void bytes(bool firstLine, const std::uint8_t* p, std::size_t n) {
    if (firstLine && !firstLineKept_) return;
    written_ += n;
    if (tables_[0] == nullptr && tables_[1] == nullptr) {
      if (n > sizeof buffer_ - used_) {
        flush();
        out_.write(p, n);
        return;
      }
      std::memcpy(buffer_ + used_, p, n);
      used_ += n;
      return;
    }
    for (std::size_t i = 0; i < n; ++i) {
      std::uint8_t b = p[i];
      for (const XlatTable* table : tables_) {
        if (table != nullptr && b >= 0x80) b = table->map[b - 0x80u];
      }
      buffer_[used_++] = b;
      if (used_ == sizeof buffer_) flush();
    }
  }
  void flush() {
    out_.write(buffer_, used_);
    used_ = 0;
  }

 private:
  platform::OutputFile& out_;
  const std::array<const XlatTable*, 2>& tables_;
  bool firstLineKept_;
  std::uint64_t written_ = 0;
  std::uint8_t buffer_[4096]{};
  std::size_t used_ = 0;
};

// Sink that decodes what it is given, as the lines were decoded, and hands
// the decoded bytes on to the next sink in pieces. The rest of a cut line 1
// and the bytes behind it are decoded apart, at the line end between them,
// so that each keeps its own count.
template <typename Next>
class DecodingSink {
 public:
  DecodingSink(CharsetDecoder& decoder, const CharsetName& set, Next& next) : stream_(decoder, set), next_(next) {}

  void bytes(bool firstLine, const std::uint8_t* p, std::size_t n) {
    if (firstLine != firstLine_) {
      finish();
      firstLine_ = firstLine;
    }
    while (n > 0) {
      const std::size_t take = std::min(n, CharsetStream::kMaxPiece - used_);
      std::memcpy(in_ + used_, p, take);
      used_ += take;
      p += take;
      n -= take;
      if (used_ == CharsetStream::kMaxPiece) feed();
    }
  }
  // Everything given so far reaches the next sink.
  void finish() {
    feed();
    next_.bytes(firstLine_, out_, stream_.Flush(out_));
  }

 private:
  void feed() {
    if (used_ == 0) return;
    next_.bytes(firstLine_, out_, stream_.Feed(in_, used_, out_));
    used_ = 0;
  }

  CharsetStream stream_;
  Next& next_;
  bool firstLine_ = false;
  std::size_t used_ = 0;
  std::uint8_t in_[CharsetStream::kMaxPiece];
  std::uint8_t out_[CharsetStream::kMaxOutput];
};

class MiddleFormatter {
 public:
  MiddleFormatter(MiddleStart start, bool softReturns, bool transformKludge)
      : start_(start), softReturns_(softReturns), transformKludge_(transformKludge) {
    firstLine_ = start == MiddleStart::InsideFirstLine;
    atLineStart_ = start == MiddleStart::LineStart;
  }

  bool zeroInside() const { return zeroInside_; }
  bool controlSeen() const { return controlSeen_; }

  // Inside a line the bytes that matter are those below 0x20 (and 0x8D as
  // a soft return); the plain text between them goes on in one piece.
  template <typename Sink>
  void feed(const std::uint8_t* p, std::size_t n, Sink& sink) {
    std::size_t i = 0;
    while (i < n) {
      if (!atLineStart_ && pendingZeros_ == 0 && start_ != MiddleStart::TextStart) {
        std::size_t plain = FindByteBelow(p + i, n - i, 0x20);
        if (softReturns_ && plain > 0) {
          const void* soft = std::memchr(p + i, kSoftReturn, plain);
          if (soft != nullptr) plain = static_cast<std::size_t>(static_cast<const std::uint8_t*>(soft) - (p + i));
        }
        if (plain > 0) {
          if (zeroSeen_) zeroInside_ = true;
          sink.bytes(firstLine_, p + i, plain);
          i += plain;
          continue;
        }
      }
      step(p[i], sink);
      ++i;
    }
  }

  // The middle ran to the end of the text: a last line without its line
  // end still counts, without the zero bytes that pad the text.
  template <typename Sink>
  void finishAtTextEnd(Sink& sink) {
    if (atLineStart_ || start_ == MiddleStart::TextStart) return;
    pendingZeros_ = 0;
    sink.bytes(firstLine_, kLineEnd, 2);
  }

 private:
  static constexpr std::uint8_t kLineEnd[2] = {'\r', '\n'};

  template <typename Sink>
  void step(std::uint8_t b, Sink& sink) {
    const bool lineEnd = IsLineEnd(b, softReturns_);
    if (b == 0) {
      zeroSeen_ = true;
    } else {
      if (zeroSeen_) zeroInside_ = true;
      if (IsControlByte(b)) controlSeen_ = true;
    }
    if (start_ == MiddleStart::TextStart) {
      // Line 1 begins at the first byte unless that is a line end or zero.
      start_ = MiddleStart::LineStart;
      atLineStart_ = lineEnd || b == 0;
    }
    if (atLineStart_) {
      if (b == 0 || b == kLf) return;
      if (lineEnd) {
        sink.bytes(false, kLineEnd, 2);  // an empty line
        return;
      }
      atLineStart_ = false;
      if (b == kKludgeMark && transformKludge_) b = '@';
      sink.bytes(false, &b, 1);
      return;
    }
    if (lineEnd) {
      flushZeros(sink);
      sink.bytes(firstLine_, kLineEnd, 2);
      firstLine_ = false;
      atLineStart_ = true;
      return;
    }
    if (b == 0) {
      ++pendingZeros_;
      return;
    }
    flushZeros(sink);
    sink.bytes(firstLine_, &b, 1);
  }

  template <typename Sink>
  void flushZeros(Sink& sink) {
    for (; pendingZeros_ > 0; --pendingZeros_) sink.bytes(firstLine_, &kZeroStandIn, 1);
  }

  MiddleStart start_;
  bool softReturns_;
  bool transformKludge_;
  bool firstLine_ = false;
  bool atLineStart_ = false;
  bool zeroSeen_ = false;
  bool zeroInside_ = false;
  bool controlSeen_ = false;
  std::uint64_t pendingZeros_ = 0;
};

// The middle's body bytes as counted: the line end of a cut line 1 is
// counted with the head's line already.
void KeepMiddleCount(LongText& text, const CountingSink& count) {
  text.restOfFirstLine = text.headEndsInLine ? count.rest - 2 : 0;
  text.middleBodyBytes = count.body;
}

MiddleStart StartOf(const LongText& text) {
  if (text.headEndsInLine) return MiddleStart::InsideFirstLine;
  return text.headBytes == 0 ? MiddleStart::TextStart : MiddleStart::LineStart;
}

// Runs the formatter over the middle read from the packet in blocks through
// the area's buffer. 0 or the DOS error of the read; without a packet file
// the sink gets nothing.
template <typename Sink>
int FormatMiddle(InputBlock& input, const LongText& text, MiddleFormatter& formatter, Sink& sink) {
  if (input.file == nullptr) return platform::kErrBadHandle;
  std::uint8_t* const reads = text.area->reads.data();
  std::uint64_t at = text.fileStart + text.headBytes;
  std::uint64_t left = text.middleEnd - text.headBytes;
  if (left > 0) {
    if (int code = input.file->seek(at); code != 0) return code;
  }
  while (left > 0) {
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, kInputBlockSize));
    std::size_t got = 0;
    if (int code = input.file->read(reads, n, got); code != 0) return code;
    if (got != n) return platform::kErrRead;
    formatter.feed(reads, n, sink);
    left -= n;
  }
  if (text.middleEnd == text.textLength) formatter.finishAtTextEnd(sink);
  return 0;
}

// The index behind the last line end in bytes[0, n), or 0.
std::uint32_t BehindLastLineEnd(const std::uint8_t* bytes, std::uint32_t n, bool softReturns) {
  for (std::uint32_t i = n; i > 0; --i) {
    if (IsLineEnd(bytes[i - 1], softReturns)) return i;
  }
  return 0;
}

// The index behind the first line end in bytes[0, n), or n + 1 when there
// is none.
std::uint32_t BehindFirstLineEnd(const std::uint8_t* bytes, std::uint32_t n, bool softReturns) {
  for (std::uint32_t i = 0; i < n; ++i) {
    if (IsLineEnd(bytes[i], softReturns)) return i + 1;
  }
  return n + 1;
}

// n, or the index of the first byte of a UTF-8 sequence that the end of
// bytes[0, n) cuts off; never 0.
std::uint32_t BeforeCutUtf8Sequence(const std::uint8_t* bytes, std::uint32_t n) {
  for (std::uint32_t back = 1; back <= 3 && back < n; ++back) {
    const std::uint8_t b = bytes[n - back];
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte
    const std::uint32_t length = b >= 0xF8 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? n - back : n;
  }
  return n;
}

// Whether 0x8D ends lines in a text laid out as head and tail. scratch
// holds the tail window of window bytes behind the byte before it; the head
// is the first stored bytes at base.
bool HeadAndTailHaveSoftReturns(const Settings& settings, const std::uint8_t* base, std::uint32_t stored,
                                const std::uint8_t* scratch, std::uint32_t window, std::uint32_t windowStart) {
  // A character set declared anywhere in what the scan will see makes
  // 0x8D a character; the last declaration counts, as in the scan.
  const std::uint32_t lineInWindow = BehindFirstLineEnd(scratch, window + 1, false);
  const CharsetDeclaration inTail =
      lineInWindow <= window ? LastCharsetDeclaration(scratch + lineInWindow, window + 1 - lineInWindow, true)
                             : CharsetDeclaration::None;
  const CharsetDeclaration declared =
      inTail != CharsetDeclaration::None ? inTail : LastCharsetDeclaration(base, std::min(stored, windowStart));
  // The area line is at the top, in the head.
  return declared != CharsetDeclaration::Value &&
         UndeclaredTextHasSoftReturns(settings, base, std::min(stored, windowStart));
}

// The head: the stored lines that fit into headRoom, or, when line 1 is
// longer, the start of line 1.
void ChooseHead(LongText& text, const std::uint8_t* base, std::uint32_t headRoom, std::uint32_t stored) {
  text.headBytes = BehindLastLineEnd(base, std::min(headRoom, stored), text.softReturns);
  if (text.headBytes != 0) return;
  text.headEndsInLine = true;
  text.headBytes = std::min(headRoom, stored);
  // Where a set is declared, the cut does not split a UTF-8 sequence:
  // the middle takes it whole, and decodes it as one character.
  if (!text.softReturns) text.headBytes = BeforeCutUtf8Sequence(base, text.headBytes);
  // A head of nothing but bytes a line start passes over holds no line:
  // the text's first line begins in the middle.
  if (std::all_of(base, base + text.headBytes, [](std::uint8_t b) { return b == 0 || b == kLf; })) {
    text.headEndsInLine = false;
    text.headBytes = 0;
  }
}

// The walk keeps enough of a long text's end for the tail window and the
// byte before it.
static_assert(kInputBlockSize - kInputBlockSize / 2 + 3 <= kTextTailSize);

// The text's bytes [first, textLength) in one piece: in the input block
// where it holds them all (as the walk left it), else copied to into from
// the stored bytes at base, those the walk kept in tail and those of the
// block. Null where they are in none of them.
const std::uint8_t* TextEnd(const InputBlock& input, const TextTail& tail, const std::uint8_t* base,
                            std::uint32_t stored, std::uint32_t first, std::uint32_t textLength, std::uint8_t* into) {
  const std::int64_t blockStart = tail.blockStart;
  if (textLength > blockStart + input.count) return nullptr;
  if (first >= blockStart) return input.buffer.data() + (first - blockStart);
  // The bytes before the block: the tail's end where it begins, the stored
  // bytes before them. Here the block began inside the text (blockStart > 0).
  const std::int64_t tailFirst = blockStart - tail.kept;
  if (first < tailFirst && tailFirst > stored) return nullptr;
  // The block may begin behind the text, inside the bytes that end it.
  const auto fromTail = static_cast<std::uint32_t>(std::max<std::int64_t>(first, tailFirst));
  const auto fromBlock = static_cast<std::uint32_t>(std::min<std::int64_t>(blockStart, textLength));
  std::uint8_t* at = into;
  at = std::copy(base + first, base + fromTail, at);
  at = std::copy(tail.bytes.data() + (fromTail - tailFirst), tail.bytes.data() + (fromBlock - tailFirst), at);
  std::copy(input.buffer.data(), input.buffer.data() + (textLength - fromBlock), at);
  return into;
}

// Lays the text out at base as its head and its tail, the tail where the
// walk left it, or read again from the packet where the walk did not keep
// it: a text longer than a text length counts is cut before the end the
// walk saw (and a converter may be called without the walk). Returns the
// read's error code, 0 when it went right.
int LayOutHeadAndTail(const Settings& settings, const InputBlock& input, LongTextArea& area, std::uint8_t* base,
                      std::uint32_t room, std::uint32_t stored, LongText& text) {
  const std::uint32_t textLength = text.textLength;
  // The tail window: the last bytes of the text, with the byte before
  // them, which tells whether the window begins at a line start.
  const std::uint32_t headRoom = room / 2;
  const std::uint32_t window = room - headRoom - 1;
  const std::uint32_t windowStart = textLength - window;
  const std::uint8_t* scratch = TextEnd(input, area.tail, base, stored, windowStart - 1, textLength, area.reads.data());
  if (scratch == nullptr) {
    const int code = ReadAt(*input.file, text.fileStart + windowStart - 1, area.reads.data(), window + 1);
    if (code != 0) return code;
    scratch = area.reads.data();
  }
  text.softReturns = HeadAndTailHaveSoftReturns(settings, base, stored, scratch, window, windowStart);

  ChooseHead(text, base, headRoom, stored);
  const std::uint32_t behind = BehindFirstLineEnd(scratch, window + 1, text.softReturns);
  text.middleEnd = behind <= window ? windowStart - 1 + behind : textLength;
  const std::uint32_t tailBytes = textLength - text.middleEnd;
  std::uint32_t at = text.headBytes;
  if (text.headEndsInLine) base[at++] = kCr;  // ends the cut line 1 in the buffer
  std::memcpy(base + at, scratch + 1 + (text.middleEnd - windowStart), tailBytes);
  text.virtualBytes = at + tailBytes;
  if (text.softReturns) SoftReturnsToLineEnds(base, text.virtualBytes);
  return 0;
}

}  // namespace

bool AssembleLongText(const Settings& settings, InputBlock& input, LongTextArea& area, MessageBuffer& message,
                      std::uint32_t textOffset, std::uint32_t textLength, LongText& text) {
  text = LongText{};
  text.area = &area;
  text.fileStart = std::uint64_t{input.textBlockOffset} + input.textStart;
  text.textLength = textLength;
  if (input.file == nullptr) {
    input.readError = platform::kErrBadHandle;
    return false;
  }
  std::uint8_t* const base = message.bytes.data() + textOffset;
  const std::uint32_t room = textOffset < kInputBlockSize ? kInputBlockSize - textOffset : 0;
  const std::uint32_t stored = std::min(room, textLength);

  if (room < kLeastRoom || textLength < room) {
    // Nothing but the middle: the text is read whole from the packet.
    text.softReturns = !DeclaresCharacterSet(base, stored) && UndeclaredTextHasSoftReturns(settings, base, stored);
    text.middleEnd = textLength;
  } else if (int code = LayOutHeadAndTail(settings, input, area, base, room, stored, text); code != 0) {
    input.readError = code;
    return false;
  }

  MiddleFormatter formatter(StartOf(text), text.softReturns, false);
  CountingSink count;
  if (int code = FormatMiddle(input, text, formatter, count); code != 0) {
    input.readError = code;
    text = LongText{};
    return false;
  }
  KeepMiddleCount(text, count);
  text.middleZeroInside = formatter.zeroInside();
  text.middleControl = formatter.controlSeen();
  return true;
}

void NoteHeadLines(LongText& text, const MessageLines& lines, std::uint32_t textOffset) {
  std::uint32_t k = 0;
  while (k < lines.count && lines.start[k + 1] < textOffset + text.headBytes) ++k;
  text.headLines = k;
}

bool DecodeLongTextMiddle(InputBlock& input, LongText& text, CharsetDecoder& decoder, const CharsetName& set) {
  MiddleFormatter formatter(StartOf(text), text.softReturns, false);
  CountingSink count;
  DecodingSink<CountingSink> decoding(decoder, set, count);
  const int code = FormatMiddle(input, text, formatter, decoding);
  if (code != 0) {
    input.readError = code;
    return false;
  }
  decoding.finish();
  KeepMiddleCount(text, count);
  text.decoder = &decoder;
  text.decodedSet = set;
  return true;
}

std::uint64_t MiddleBodyLength(const LongText& text, bool firstLineKept) {
  return (firstLineKept ? text.restOfFirstLine : 0) + text.middleBodyBytes;
}

void WriteLongTextMiddle(InputBlock& input, platform::OutputFile& out, const LongText& text, const Settings& settings,
                         const std::array<const XlatTable*, 2>& tables, bool firstLineKept) {
  MiddleFormatter formatter(StartOf(text), text.softReturns, settings.transformKludge);
  WritingSink sink{out, tables, firstLineKept};
  int code = 0;
  if (text.decoder != nullptr) {
    DecodingSink<WritingSink> decoding(*text.decoder, text.decodedSet, sink);
    code = FormatMiddle(input, text, formatter, decoding);
    if (code == 0) decoding.finish();
  } else {
    code = FormatMiddle(input, text, formatter, sink);
  }
  sink.flush();
  if (code == 0) return;
  // LEN is written already: a body shorter than it would make the host lose
  // every message behind this one.
  input.readError = code;
  for (std::uint64_t n = sink.written(); n < MiddleBodyLength(text, firstLineKept); ++n) out.put(' ');
}

SavedInput SaveInput(const InputBlock& input) {
  SavedInput saved;
  saved.valid = input.file != nullptr && input.file->position(saved.filePosition) == 0;
  return saved;
}

void RestoreInput(InputBlock& input, const SavedInput& saved) {
  int code = saved.valid ? 0 : platform::kErrBadHandle;
  std::uint64_t now = 0;
  if (code == 0 && (input.file->position(now) != 0 || now != saved.filePosition))
    code = input.file->seek(saved.filePosition);
  if (code != 0) {
    // The packet cannot be read where its loop goes on: it ends there.
    if (input.readError == 0) input.readError = code;
    input.count = 0;
    input.position = 0;
  }
}

}  // namespace quenlix

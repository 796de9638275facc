#include "formats/soft_return.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "base/byte_constants.h"
#include "base/text_utils.h"
#include "formats/text_line_kinds.h"

namespace quenlix {

namespace {

// Every 0x8D from found (the first of them, or null) up to end becomes a CR.
void LineEndsFrom(std::uint8_t* found, std::uint8_t* const end) {
  while (found != nullptr) {
    *found++ = kCr;
    found = static_cast<std::uint8_t*>(std::memchr(found, kSoftReturn, static_cast<std::size_t>(end - found)));
  }
}

}  // namespace

bool DeclaresCharacterSet(const std::uint8_t* text, std::uint32_t n) {
  return LastCharsetDeclaration(text, n) == CharsetDeclaration::Value;
}

namespace {

// Whether the byte 0x01 at p begins a line as the split makes them: line 1
// begins at the first byte (firstAtStart: unless that is a CR or a zero
// byte, or the bytes begin behind a line end), every other line behind a
// CR, with LF and zero bytes at a line start passed over.
bool BeginsLine(const std::uint8_t* text, std::uint32_t p, bool firstAtStart) {
  std::uint32_t q = p;
  while (q > 0 && (text[q - 1] == 0 || text[q - 1] == kLf)) --q;
  if (q == 0) return p == 0 || firstAtStart;
  return text[q - 1] == kCr;
}

}  // namespace

CharsetDeclaration LastCharsetDeclaration(const std::uint8_t* text, std::uint32_t n, bool afterLineEnd) {
  CharsetDeclaration declared = CharsetDeclaration::None;
  if (n == 0) return declared;
  const bool firstAtStart = afterLineEnd || text[0] == kCr || text[0] == 0;
  // Only kludge lines can declare a set: the scan goes from one 0x01 to
  // the next rather than from line to line, which a text of thousands of
  // lines and a few kludges makes a few steps.
  std::uint32_t from = 0;
  while (from < n) {
    const void* mark = std::memchr(text + from, 0x01, n - from);
    if (mark == nullptr) break;
    const auto start = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(mark) - text);
    if (!BeginsLine(text, start, firstAtStart)) {
      from = start + 1;
      continue;
    }
    const void* cr = std::memchr(text + start, kCr, n - start);
    std::uint32_t end = cr != nullptr ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(cr) - text) : n;
    from = end + 1;
    if (cr == nullptr) {
      // The zero bytes that pad the end of a text are not part of it.
      while (end > start && text[end - 1] == 0) --end;
    }
    const std::string_view head =
        std::string_view(reinterpret_cast<const char*>(text + start), end - start).substr(0, kKludgeLineLimit);
    const std::size_t blank = head.find(' ');
    if (KludgeKindOf(head, blank) != KludgeKind::Charset) continue;
    // A value of nothing but LF is none: the scan drops the LF of a value
    // wrapped over lines.
    KludgePart joined;
    declared = KludgeValue(head, blank, joined).empty() ? CharsetDeclaration::Empty : CharsetDeclaration::Value;
  }
  return declared;
}

FieldText AreaOfText(const std::uint8_t* text, std::uint32_t n) {
  FieldText area;
  if (n == 0) return area;
  // The lines as the split makes them (see LastCharsetDeclaration); the
  // area line is line 1, or line 2 behind an empty line 1.
  const std::uint32_t firstLine = text[0] == kCr ? 2 : 1;
  std::uint32_t line = 0;
  std::uint32_t i = 0;
  bool atLineStart = text[0] == kCr || text[0] == 0;
  while (i < n && line < firstLine) {
    if (atLineStart) {
      const std::uint8_t b = text[i++];
      if (b == kCr) ++line;  // an empty line
      if (b == 0 || b == kLf || b == kCr) continue;
      --i;
    }
    ++line;
    const std::uint32_t start = i;
    const void* cr = std::memchr(text + i, kCr, n - i);
    std::uint32_t end = cr != nullptr ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(cr) - text) : n;
    i = end + 1;
    atLineStart = true;
    if (line != firstLine) continue;
    if (cr == nullptr) {
      while (end > start && text[end - 1] == 0) --end;
    }
    ReadAreaLine(std::string_view(reinterpret_cast<const char*>(text + start), end - start), area);
  }
  return area;
}

std::uint8_t* FirstUndeclaredSoftReturn(std::uint8_t* text, std::uint32_t n) {
  auto* found = static_cast<std::uint8_t*>(std::memchr(text, kSoftReturn, n));
  if (found == nullptr || DeclaresCharacterSet(text, n)) return nullptr;
  return found;
}

void SoftReturnsToLineEnds(std::uint8_t* text, std::uint32_t n) {
  LineEndsFrom(static_cast<std::uint8_t*>(std::memchr(text, kSoftReturn, n)), text + n);
}

std::uint32_t StoredTextBytes(const MessageBuffer& message, const PackedMessageRead& read) {
  if (read.textLength <= 0 || read.overflowed) return 0;
  const std::uint32_t stored = message.writeIndex - read.textOffset;
  const auto length = static_cast<std::uint32_t>(read.textLength);
  return length < stored ? length : stored;
}

}  // namespace quenlix

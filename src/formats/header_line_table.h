// The header lines of the ZConnect message being converted, in file order.
//
// Each entry is a whole line (name, colon, blank, value) without CR LF, at
// most 255 bytes. The table grows past the 64 lines a header usually has, so
// that no receiver of a long EMP list is ever lost; it keeps its storage from
// message to message, so a run does not allocate per message. A header of
// more than kHeaderLineLimit lines is no mail but a broken buffer: the reader
// refuses it rather than let one header eat the memory.
//
// The table notes the body length as each line comes in, so that nobody
// has to look through the lines again for the one LEN line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "base/text_number.h"
#include "base/text_utils.h"

namespace quenlix {

// The second character of an EMP line whose receiver has been handled.
inline constexpr char kConsumedReceiverMark = '\xFC';

// The most lines one header may hold (about 2 MB of table).
inline constexpr std::size_t kHeaderLineLimit = 8192;

// Whether a header name, in any case, is upperName (written upper-cased).
inline bool HeaderNameIs(std::string_view name, std::string_view upperName) { return IsUpperCaseOf(name, upperName); }

// A LEN line gives the body length: its value from the second character
// behind the colon on, when that is a number; any other line, and a LEN
// line that is no number, leaves length as it is. The name is everything
// before the first colon, so LEN puts its colon at index 3.
inline void TakeBodyLengthLine(std::string_view line, std::int32_t& length) {
  if (line.size() < 4 || line[3] != ':' || !HeaderNameIs(line.substr(0, 3), "LEN")) return;
  ReadTextNumber(line.size() >= 5 ? line.substr(5) : std::string_view(), length);
}

struct HeaderLineTable {
  std::vector<LineText> lines;  // lines[0] is line 1
  std::size_t used = 0;         // lines in the current message
  // What the LEN lines added so far give (TakeBodyLengthLine); 0 without.
  std::int32_t bodyLength = 0;

  std::size_t count() const { return used; }
  LineText& line(std::size_t index) { return lines[index]; }  // 0-based
  const LineText& line(std::size_t index) const { return lines[index]; }
  void clear() {
    used = 0;
    bodyLength = 0;
  }
  bool full() const { return used >= kHeaderLineLimit; }
  // Appends a line, reusing storage left by earlier messages. Returns false
  // (table unchanged) when the table is full.
  bool add(std::string_view text) {
    if (full()) return false;
    slot() = text;
    return addSlot();
  }
  // The empty entry behind the current lines, for a reader that builds the
  // next line in place; addSlot then takes it as a line (false, table
  // unchanged, when the table is full).
  LineText& slot() {
    if (used == lines.size()) lines.emplace_back();
    lines[used].clear();
    return lines[used];
  }
  bool addSlot() {
    if (full()) return false;
    TakeBodyLengthLine(lines[used].view(), bodyLength);
    ++used;
    return true;
  }
};

}  // namespace quenlix

// The header lines of the ZConnect message being converted, in file order.
//
// Each entry is a whole line (name, colon, blank, value) without CR LF, at
// most 255 bytes. The table grows past the 64 lines a header usually has, so
// that no receiver of a long EMP list is ever lost; it keeps its storage from
// message to message, so a run does not allocate per message. A header of
// more than kHeaderLineLimit lines is no mail but a broken buffer: the reader
// refuses it rather than let one header eat the memory.
#pragma once

#include <cstddef>
#include <vector>

#include "base/text.h"

namespace quenlix {

// The second character of an EMP line whose receiver has been handled.
inline constexpr char kConsumedReceiverMark = '\xFC';

// The most lines one header may hold (about 2 MB of table).
inline constexpr std::size_t kHeaderLineLimit = 8192;

struct HeaderLineTable {
  std::vector<LineText> lines;  // lines[0] is line 1
  std::size_t used = 0;         // lines in the current message

  std::size_t count() const { return used; }
  LineText& line(std::size_t index) { return lines[index]; }  // 0-based
  const LineText& line(std::size_t index) const { return lines[index]; }
  void clear() { used = 0; }
  bool full() const { return used >= kHeaderLineLimit; }
  // Appends a line, reusing storage left by earlier messages. Returns false
  // (table unchanged) when the table is full.
  bool add(std::string_view text) {
    if (full()) return false;
    slot() = text;
    ++used;
    return true;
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
    ++used;
    return true;
  }
};

}  // namespace quenlix

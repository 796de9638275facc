// A terminal of rows x columns as far as the program drives one: printable
// bytes (one column each), CR, LF (as a terminal's ONLCR makes it, back to
// column 1 as well), scrolling into a history at the bottom, the deferred
// wrap at the right edge, and the sequences ESC [ n A (up), ESC [ n G
// (column), ESC [ K (clear to the end of the row), ESC [ r ; c H (absolute
// position) and ESC [ ? 25 l / h (cursor). Anything else is recorded as
// unknown, so a test sees a sequence the program was not meant to send.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenlix::test {

class ScreenEmulator {
 public:
  ScreenEmulator(int rows, int columns);

  void Feed(std::string_view bytes);

  // The rows that scrolled off the top, oldest first, then the window's
  // rows, each without trailing blanks.
  std::vector<std::string> AllLines() const;
  std::string Row(int row) const;  // window row from 0, without trailing blanks
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool usedAbsolutePositions() const { return absolute_; }
  const std::string& unknownSequences() const { return unknown_; }

 private:
  void Put(char c);
  void LineFeed();
  void Sequence(std::string_view parameters, char final);

  int rows_;
  int columns_;
  std::vector<std::string> window_;
  std::vector<std::string> history_;
  int row_ = 0;
  int column_ = 0;
  bool wrapPending_ = false;
  bool absolute_ = false;
  std::string unknown_;
  std::string pending_;  // an escape sequence not yet complete
};

}  // namespace quenlix::test

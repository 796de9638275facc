/*
 * Replays terminal output into a grid of characters that can be read back as rows. Feed splits the
 * bytes into escape sequences, line feeds and printable characters for Sequence, LineFeed and Put,
 * which share the cursor and the pending wrap. State lasts between calls, so output may arrive in
 * pieces.
 */
#include "support/screen_emulator.h"

#include <algorithm>
#include <cstdlib>

namespace quenlix::test {

namespace {

std::string Trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

int NumberOr(std::string_view text, int fallback) {
  if (text.empty()) return fallback;
  return std::atoi(std::string(text).c_str());
}

}  // namespace

ScreenEmulator::ScreenEmulator(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      window_(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), ' ')) {}

// On the bottom row the cursor stays and the top row moves to the history, so the window keeps its
// height. The column is the caller's to reset.
void ScreenEmulator::LineFeed() {
  wrapPending_ = false;
  if (row_ + 1 < rows_) {
    ++row_;
    return;
  }
  history_.push_back(Trimmed(window_.front()));
  window_.erase(window_.begin());
  window_.emplace_back(static_cast<std::size_t>(columns_), ' ');
}

// With 80 columns the 80th character leaves column_ at 79 and only sets wrapPending_; the 81st
// goes to the next row, unless a CR, LF or sequence has cancelled the wrap.
void ScreenEmulator::Put(char c) {
  if (wrapPending_) {
    column_ = 0;
    LineFeed();
  }
  window_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = c;
  if (column_ + 1 < columns_) ++column_;
  else wrapPending_ = true;
}

void ScreenEmulator::Sequence(std::string_view parameters, char final) {
  wrapPending_ = false;
  if (final == 'A') {
    row_ = std::max(0, row_ - NumberOr(parameters, 1));
  } else if (final == 'G') {
    column_ = std::clamp(NumberOr(parameters, 1) - 1, 0, columns_ - 1);
  } else if (final == 'K' && parameters.empty()) {
    std::string& line = window_[static_cast<std::size_t>(row_)];
    std::fill(line.begin() + column_, line.end(), ' ');
  } else if (final == 'H') {
    absolute_ = true;
    const std::size_t semicolon = parameters.find(';');
    // Positions count from 1: "5;10" gives row 4, column 9. Without a semicolon the whole text is
    // the row.
    row_ = std::clamp(NumberOr(parameters.substr(0, semicolon), 1) - 1, 0, rows_ - 1);
    column_ = semicolon == std::string_view::npos
                  ? 0
                  : std::clamp(NumberOr(parameters.substr(semicolon + 1), 1) - 1, 0, columns_ - 1);
  } else if ((final == 'l' || final == 'h') && parameters == "?25") {
    // the cursor's visibility: nothing on the screen changes
  } else {
    unknown_ += "ESC[" + std::string(parameters) + final + " ";
  }
}

void ScreenEmulator::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (!pending_.empty()) {
      pending_ += c;
      if (pending_.size() == 2 && c != '[') {
        unknown_ += "ESC" + std::string(1, c) + " ";
        pending_.clear();
      } else if (pending_.size() > 2 && c >= 0x40 && c <= 0x7E) {
        // The size test keeps '[', itself in the range of final bytes, from ending the sequence.
        // ESC[12A has five bytes, so two remain: 12.
        Sequence(std::string_view(pending_).substr(2, pending_.size() - 3), c);
        pending_.clear();
      }
      continue;
    }
    if (c == '\x1b') {
      pending_ = c;
    } else if (c == '\r') {
      column_ = 0;
      wrapPending_ = false;
    } else if (c == '\n') {
      column_ = 0;
      LineFeed();
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      // The unsigned test lets bytes from 0x80 up through, which a signed char would make
      // negative.
      Put(c);
    }
  }
}

std::vector<std::string> ScreenEmulator::AllLines() const {
  std::vector<std::string> lines = history_;
  for (const std::string& row : window_) lines.push_back(Trimmed(row));
  return lines;
}

std::string ScreenEmulator::Row(int row) const { return Trimmed(window_[static_cast<std::size_t>(row)]); }

}  // namespace quenlix::test

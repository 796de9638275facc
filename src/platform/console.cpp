#include "platform/console.h"

#include <iconv.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/files.h"

namespace quenlix::platform {

namespace {

// Unicode code points of the code page 437 characters 0x80 to 0xFF.
constexpr std::array<std::uint16_t, 128> kCp437Upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// How a code page 437 byte goes out: its bytes in the console's set.
struct Utf8Form {
  char bytes[4];
  unsigned char length;
};

constexpr std::array<Utf8Form, 256> MakeUtf8Forms() {
  std::array<Utf8Form, 256> forms{};
  for (std::size_t c = 0; c < 0x80; ++c) forms[c] = Utf8Form{{static_cast<char>(c), 0, 0, 0}, 1};
  for (std::size_t i = 0; i < 128; ++i) {
    unsigned cp = kCp437Upper[i];
    Utf8Form& f = forms[0x80 + i];
    if (cp < 0x800) {
      f.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
      f.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
      f.length = 2;
    } else {
      f.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
      f.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      f.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
      f.length = 3;
    }
  }
  return forms;
}

constexpr std::array<Utf8Form, 256> kUtf8Forms = MakeUtf8Forms();

// The plain forms of the code page 437 characters 0x80 to 0xFF, for a
// console whose set lacks them: German umlauts and sharp s as a German
// writes them without (ae, Oe, ss), other letters without their accent,
// frames and shades as ASCII drawing, symbols spelt out. What the screen
// layout draws (the packet cell's "»", frames) keeps its one column.
constexpr std::array<std::string_view, 128> kCp437PlainForms = {
    "C", "ue", "e",  "a",  "ae", "a", "a", "c", "e", "e",  "e",  "i",   "i",   "i", "Ae",  "A",  // 80
    "E", "ae", "AE", "o",  "oe", "o", "u", "u", "y", "Oe", "Ue", "c",   "L",   "Y", "Pts", "f",  // 90
    "a", "i",  "o",  "u",  "n",  "N", "a", "o", "?", "-",  "-",  "1/2", "1/4", "!", "<",   ">",  // A0
    "#", "#",  "#",  "|",  "+",  "+", "+", "+", "+", "+",  "|",  "+",   "+",   "+", "+",   "+",  // B0
    "+", "+",  "+",  "+",  "-",  "+", "+", "+", "+", "+",  "+",  "+",   "+",   "=", "+",   "+",  // C0
    "+", "+",  "+",  "+",  "+",  "+", "+", "+", "+", "+",  "+",  "#",   "#",   "#", "#",   "#",  // D0
    "a", "ss", "G",  "pi", "S",  "s", "u", "t", "F", "Th", "O",  "d",   "oo",  "f", "e",   "n",  // E0
    "=", "+-", ">=", "<=", "(",  ")", ":", "~", "o", ".",  ".",  "v",   "n",   "2", "#",   " ",  // F0
};

// The forms of the 256 bytes in the set codeset: each character the set
// has as iconv gives it, every other one (and all of them when iconv does
// not know the set) in its plain form. Bytes below 0x80 stay: every set a
// locale uses keeps ASCII.
std::array<Utf8Form, 256> MakeCharsetForms(const char* codeset) {
  std::array<Utf8Form, 256> forms = kUtf8Forms;
  iconv_t converter = iconv_open(codeset, "UTF-8");
  for (std::size_t i = 0; i < 128; ++i) {
    Utf8Form& form = forms[0x80 + i];
    Utf8Form utf8 = kUtf8Forms[0x80 + i];
    char out[sizeof form.bytes];
    std::size_t converted = 0;
    if (converter != reinterpret_cast<iconv_t>(-1)) {
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
      char* in = utf8.bytes;
      std::size_t inLeft = utf8.length;
      char* at = out;
      std::size_t outLeft = sizeof out;
      // A set with shift states must end in its initial state as well.
      if (iconv(converter, &in, &inLeft, &at, &outLeft) != static_cast<std::size_t>(-1) &&
          iconv(converter, nullptr, nullptr, &at, &outLeft) != static_cast<std::size_t>(-1)) {
        converted = sizeof out - outLeft;
      }
    }
    const std::string_view plain = kCp437PlainForms[i];
    const std::string_view bytes = converted > 0 ? std::string_view(out, converted) : plain;
    std::memcpy(form.bytes, bytes.data(), bytes.size());
    form.length = static_cast<unsigned char>(bytes.size());
  }
  if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
  return forms;
}

// Process-wide terminal state. Console lines and screen writes share this
// one buffer so that they reach the terminal in the order they were made.
// The signal handler reads only the two sig_atomic_t flags.
constexpr std::size_t kConsoleBufferSize = 8192;
struct ConsoleState {
  bool detected;
  bool stdoutTerminal;
  bool stdinTerminal;
  // The forms of the bytes in the locale's set: kUtf8Forms, or charsetForms.
  const std::array<Utf8Form, 256>* forms;
  std::array<Utf8Form, 256> charsetForms;
  bool handlersInstalled;
  bool exitFlushRegistered;
  std::size_t used;
  char buffer[kConsoleBufferSize];
};
ConsoleState console{};

// The rows a run draws on, counted from the row it began on (a shell's
// history stays above it), and where the cursor stands in them: rows from
// 0, columns from 0. Every byte written to a terminal is followed, so that
// a move can be made relative to the cursor, which stays right when the
// terminal scrolls.
struct ScreenRegion {
  bool active;
  int firstRow;  // the caller's row number of region row 0
  int row;       // the cursor's
  int column;
  int lowestRow;  // the lowest row that holds output; -1 before any
  int width;
};
ScreenRegion region{};
volatile sig_atomic_t cursorHidden = 0;
volatile sig_atomic_t cursorOnTerminal = 0;

constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kHideCursor[] = "\x1b[?25l";

// The first error of a console write, as errno gave it; 0 while none.
int consoleWriteErrno = 0;

void WriteAll(const char* bytes, std::size_t size) {
  // The console never stops a run: what the terminal or the reading host
  // does not take is dropped, and the error kept for those who ask.
  while (size > 0) {
    ssize_t n = ::write(STDOUT_FILENO, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (consoleWriteErrno == 0) consoleWriteErrno = n < 0 ? errno : EIO;
      return;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG as the C
// library weighs them). The program itself goes on in the "C" locale, so
// that nothing it does with bytes depends on the user's settings; only the
// console's output conversion does.
std::string UserCharset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string previous = current != nullptr ? current : "C";
  std::string codeset = "ANSI_X3.4-1968";
  if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, previous.c_str());
  return codeset;
}

void FlushAtExit() {
  if (cursorHidden && cursorOnTerminal) {
    SetCursorVisible(true);
  }
  ConsoleFlush();
}

void Detect() {
  if (console.detected) return;
  console.detected = true;
  console.stdoutTerminal = isatty(STDOUT_FILENO) == 1;
  console.stdinTerminal = isatty(STDIN_FILENO) == 1;
  cursorOnTerminal = console.stdoutTerminal ? 1 : 0;
  // Terminal, pipe or file alike: scroll-back, journals and pagers read
  // the locale's set.
  const std::string codeset = UserCharset();
  if (CharsetNameIsUtf8(codeset)) {
    console.forms = &kUtf8Forms;
  } else {
    console.charsetForms = MakeCharsetForms(codeset.c_str());
    console.forms = &console.charsetForms;
  }
  if (!console.exitFlushRegistered) {
    console.exitFlushRegistered = true;
    std::atexit(FlushAtExit);
  }
}

void Append(const char* bytes, std::size_t size) {
  while (size > 0) {
    std::size_t room = kConsoleBufferSize - console.used;
    if (room == 0) {
      ConsoleFlush();
      room = kConsoleBufferSize;
    }
    std::size_t n = size < room ? size : room;
    std::memcpy(console.buffer + console.used, bytes, n);
    console.used += n;
    bytes += n;
    size -= n;
  }
}

// Follows the cursor over bytes written to the terminal: a line end, a
// carriage return, a tab, and a character that may wrap at the window's
// right edge (which the terminal holds until the next character comes).
void FollowCursor(std::string_view bytes) {
  if (!region.active) return;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') {
      ++region.row;
      region.column = 0;
    } else if (byte == '\r') {
      region.column = 0;
    } else if (byte == '\t') {
      region.column = std::min(region.width, (region.column / 8 + 1) * 8);
    } else if (byte >= 0x20) {
      if (region.column >= region.width) {
        ++region.row;
        region.column = 0;
      }
      ++region.column;
      region.lowestRow = std::max(region.lowestRow, region.row);
    }
  }
}

void AppendConverted(std::string_view bytes) {
  if (console.stdoutTerminal) FollowCursor(bytes);
  const std::array<Utf8Form, 256>& forms = *console.forms;
  for (char c : bytes) {
    const Utf8Form& f = forms[static_cast<unsigned char>(c)];
    Append(f.bytes, f.length);
  }
}

// On a terminal the output is flushed at the end of every call, so that the
// progress display moves while the run works; redirected output is
// collected and written in large pieces.
void FlushIfTerminal() {
  if (console.stdoutTerminal) ConsoleFlush();
}

// The time of the last flush, for the progress writes.
constexpr long kProgressFlushNanoseconds = 20'000'000;
timespec lastFlush{};

void FlushProgressIfDue() {
  if (!console.stdoutTerminal) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  long elapsed = (now.tv_sec - lastFlush.tv_sec) * 1'000'000'000L + (now.tv_nsec - lastFlush.tv_nsec);
  if (elapsed >= kProgressFlushNanoseconds) ConsoleFlush();
}

extern "C" void OnEndingSignal(int signalNumber) {
  // Only async-signal-safe calls here. The handler was installed with
  // SA_RESETHAND, so the raise ends the program with the signal's usual
  // status once this handler returns.
  if (cursorHidden && cursorOnTerminal) {
    ssize_t ignored = ::write(STDOUT_FILENO, kShowCursor, sizeof kShowCursor - 1);
    (void)ignored;
  }
  raise(signalNumber);
}

}  // namespace

std::string Cp437InCharset(std::string_view bytes, const char* codeset) {
  const std::array<Utf8Form, 256> forms = MakeCharsetForms(codeset);
  std::string out;
  for (char c : bytes) {
    const Utf8Form& f = forms[static_cast<unsigned char>(c)];
    out.append(f.bytes, f.length);
  }
  return out;
}

bool CharsetNameIsUtf8(std::string_view name) {
  // "UTF-8" from glibc; other C libraries spell it "utf8" or "UTF8".
  std::string folded;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return folded == "utf8";
}

void InitConsole() {
  Detect();
  if (console.handlersInstalled) return;
  console.handlersInstalled = true;
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  // A host that stops reading our output must not kill the run half-way
  // through a packet: console writes are then dropped, and file writes
  // report their errors as usual.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool StdoutIsTerminal() {
  Detect();
  return console.stdoutTerminal;
}

void ConsoleWrite(std::string_view bytes) {
  Detect();
  AppendConverted(bytes);
  FlushIfTerminal();
}

// A console line ends in LF, as lines at a POSIX shell do; a CR LF inside a
// text (a constant that brings its own empty line) becomes one as well.
// Files keep their CR LF.
void ConsoleLine(std::string_view text) {
  constexpr std::string_view kLineEnd = "\r\n";
  for (std::size_t end = text.find(kLineEnd); end != std::string_view::npos; end = text.find(kLineEnd)) {
    ConsoleWrite(text.substr(0, end));
    ConsoleWrite("\n");
    text.remove_prefix(end + kLineEnd.size());
  }
  ConsoleWrite(text);
  ConsoleWrite("\n");
}

void ConsoleFlush() {
  if (console.used == 0) return;
  std::size_t used = console.used;
  console.used = 0;
  WriteAll(console.buffer, used);
  clock_gettime(CLOCK_MONOTONIC_COARSE, &lastFlush);
}

int ConsoleWriteError() {
  ConsoleFlush();
  return consoleWriteErrno == 0 ? 0 : DosErrorFromErrno(consoleWriteErrno, true);
}

void ScreenGoto(int column, int row) {
  ProgressGoto(column, row);
  FlushIfTerminal();
}

namespace {

void AppendSequence(const char* format, int value) {
  char sequence[32];
  int length = std::snprintf(sequence, sizeof sequence, format, value);
  if (length > 0) Append(sequence, std::min(static_cast<std::size_t>(length), sizeof sequence - 1));
}

// Moves the cursor to a region row and column (both from 0): up with
// "ESC [ n A", down with line feeds, which scroll the window when the row
// lies below its bottom, then to the column with "ESC [ n G".
void MoveInRegion(int row, int column) {
  if (row < region.row) AppendSequence("\x1b[%dA", region.row - row);
  for (; region.row < row; ++region.row) Append("\n", 1);
  Append("\r", 1);
  if (column > 0) AppendSequence("\x1b[%dG", column + 1);
  region.row = row;
  region.column = column;
}

}  // namespace

void ScreenBegin(int firstRow, int lastRow) {
  Detect();
  if (!console.stdoutTerminal || region.active) return;
  struct winsize size {};
  const bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
  region = ScreenRegion{true, firstRow, 0, 0, -1, known ? size.ws_col : 80};
  // Line feeds scroll what stands above into the history until the region
  // fits below the cursor; then back up to where the run began.
  const int rows = std::max(1, lastRow - firstRow + 1);
  for (int i = 0; i < rows; ++i) Append("\n", 1);
  AppendSequence("\x1b[%dA", rows);
  Append("\r", 1);
  FlushIfTerminal();
}

void ScreenEnd() {
  if (!region.active) return;
  MoveInRegion(region.lowestRow + 1, 0);
  region.active = false;
  FlushIfTerminal();
}

void ProgressGoto(int column, int row) {
  Detect();
  if (!console.stdoutTerminal || !region.active) return;
  MoveInRegion(std::max(0, row - region.firstRow), std::max(0, column - 1));
  FlushProgressIfDue();
}

void ScreenClearToEndOfLine() {
  Detect();
  if (!console.stdoutTerminal) return;
  Append("\x1b[K", 3);
  FlushIfTerminal();
}

void ScreenWrite(std::string_view bytes) {
  Detect();
  if (!console.stdoutTerminal) return;
  AppendConverted(bytes);
  FlushIfTerminal();
}

void ProgressWrite(std::string_view bytes) {
  Detect();
  if (!console.stdoutTerminal) return;
  AppendConverted(bytes);
  FlushProgressIfDue();
}

int WindowHeight() {
  Detect();
  if (!console.stdoutTerminal) return 25;
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return 25;
  return size.ws_row;
}

void SetCursorVisible(bool visible) {
  Detect();
  if (!console.stdoutTerminal) return;
  cursorHidden = visible ? 0 : 1;
  if (visible) Append(kShowCursor, sizeof kShowCursor - 1);
  else Append(kHideCursor, sizeof kHideCursor - 1);
  FlushIfTerminal();
}

void WaitForEnter() {
  Detect();
  if (!console.stdinTerminal) return;
  ConsoleFlush();
  char c = 0;
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') return;
  }
}

}  // namespace quenlix::platform

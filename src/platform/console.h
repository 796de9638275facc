// Console lines and screen writes on a POSIX terminal.
//
// Console output goes to standard output. When the character set of the
// user's locale is UTF-8, bytes from 0x80 on go out as their code page 437
// characters in UTF-8, on a terminal, a pipe or a file alike; with any other
// locale the bytes go out unchanged. Screen writes (positioning, clearing,
// cursor) happen only on a terminal, so redirected output holds the console
// lines alone. Files the program writes never pass through here.
#pragma once

#include <string>
#include <string_view>

namespace quenlix::platform {

// Call once at start: detects the terminal and the locale's character set
// (the program's own locale stays "C"), installs the SIGINT/SIGTERM/SIGHUP
// handlers that show the cursor again.
void InitConsole();

bool StdoutIsTerminal();
bool StdinIsTerminal();

// Writes bytes to standard output (code page 437, converted under a UTF-8
// locale).
void ConsoleWrite(std::string_view bytes);
void ConsoleFlush();

// Screen writes; no-ops when standard output is not a terminal. Columns and
// rows are counted from 1.
void ScreenGoto(int column, int row);
void ScreenClearToEndOfLine();
void ScreenWrite(std::string_view bytes);

// The same for a progress counter redrawn after every message: its bytes
// join the others in order, but reach the terminal at most every 20 ms (or
// with the next other output, or at the end), so that a run of many small
// messages does not wait for the terminal at each one.
void ProgressGoto(int column, int row);
void ProgressWrite(std::string_view bytes);

// Rows of the terminal window; 25 when unknown or not a terminal.
int WindowHeight();

void SetCursorVisible(bool visible);

// Reads one line from the keyboard; does nothing unless standard input is a
// terminal.
void WaitForEnter();

// The UTF-8 form (2 or 3 bytes) of a code page 437 byte from 0x80 on; a
// byte below 0x80 gives itself. Pure; the views point to constant storage.
std::string_view Utf8OfCp437(unsigned char c);
// Appends bytes to out, each byte from 0x80 on as its UTF-8 form and every
// other byte (control characters included) unchanged.
void AppendCp437AsUtf8(std::string_view bytes, std::string& out);
// Whether a character set name, as nl_langinfo(CODESET) gives it, names
// UTF-8 ("UTF-8", "utf8"), ignoring case, "-" and "_".
bool CharsetNameIsUtf8(std::string_view name);

}  // namespace quenlix::platform

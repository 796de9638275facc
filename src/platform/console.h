// Console lines and screen writes on a POSIX terminal.
//
// Console output goes to standard output, its bytes from 0x80 on as their
// code page 437 characters in the character set of the user's locale, on a
// terminal, a pipe or a file alike: UTF-8 directly, any other set through
// iconv, with a plain form ("ae", "Oe", "ss", "+" for a frame) for what the
// set lacks (the "C" locale is ASCII). Screen writes (positioning, clearing,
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

// Writes bytes to standard output (code page 437, converted to the locale's
// set).
void ConsoleWrite(std::string_view bytes);
// Writes text and LF (a CR LF inside text becomes LF too). Never fails.
void ConsoleLine(std::string_view text);
void ConsoleFlush();
// Flushes, then the DOS code of the first console write that failed (101
// for a full disk or a broken pipe's like, as for any write), or 0. For
// the listings a script reads, whose output is their result.
int ConsoleWriteError();

// Screen writes; no-ops when standard output is not a terminal. Columns and
// rows are counted from 1; rows are the caller's layout rows, which
// ScreenBegin places on the terminal.
//
// ScreenBegin makes room for the layout rows firstRow to lastRow below the
// cursor, scrolling the window as far as needed, so that nothing above the
// run is overwritten: layout row firstRow is the row the run began on (a
// row above it is taken as firstRow), and every position is reached by a
// move relative to the cursor. Before it, ScreenGoto does not move.
// ScreenEnd puts the cursor at the start of the row below the lowest one
// that holds output, where the shell's prompt comes next.
void ScreenBegin(int firstRow, int lastRow);
void ScreenEnd();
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

// Hides the text cursor during a run and shows it again at its end (and in
// the signal handlers); terminal only.
void SetCursorVisible(bool visible);

// Reads one line from the keyboard; does nothing unless standard input is a
// terminal.
void WaitForEnter();

// bytes (code page 437) as the console writes them under a locale whose
// set is codeset (a name iconv knows; an unknown one gets the plain forms).
std::string Cp437InCharset(std::string_view bytes, const char* codeset);
// Whether a character set name, as nl_langinfo(CODESET) gives it, names
// UTF-8 ("UTF-8", "utf8"), ignoring case, "-" and "_".
bool CharsetNameIsUtf8(std::string_view name);

}  // namespace quenlix::platform

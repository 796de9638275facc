// The line rules of the keyword files QUENLIX.CFG and ZFIDO.CFG, kept apart
// from the file reading so that each rule can be checked on its own.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "config/settings.h"

namespace quenlix {

enum class KeywordLineKind : std::uint8_t {
  Skip,      // empty or a comment (";")
  NoEquals,  // neither empty nor a comment, but without "=": a syntax error
  Entry,     // keyword and value
};

// One line of QUENLIX.CFG after the split: the keyword upper-cased, the value
// as written and upper-cased, all three without blanks at either end.
struct KeywordLine {
  KeywordLineKind kind = KeywordLineKind::Skip;
  LineText keyword;
  LineText value;
  LineText upperValue;
};

// Splits one line (already cut to 255 bytes by the reader) at its first "=".
KeywordLine SplitKeywordLine(std::string_view line);

// A flag is on exactly for the upper-cased values "JA" and "YES".
bool FlagValue(std::string_view upperValue);

// KLUDGE, VIA, SEEN-BY: "HEADER" gives on with header lines, a flag value on,
// anything else off.
ThreeState ThreeStateValue(std::string_view upperValue);

// MARKERROR: characters 1-4 and 8 that are not "." set bits 0-3 and 7.
// Positions past the end of a short value set no bit.
std::uint8_t MarkErrorMask(std::string_view upperValue);

// Puts "/" in front and at the end of a board path when missing, within 64
// bytes: a board path always begins and ends with "/", so when the text is
// full the last byte gives way to the closing "/".
Text<64> CompleteBoardPath(std::string_view path);

// PATH=pattern boardpath [letters], from the upper-cased value: "P" among the
// letters sets forcePath, "S" forceSeenBy.
PathDefinition ParsePathValue(std::string_view upperValue);

// BRETTER=pattern boardpath from ZFIDO.CFG (value upper-cased): no letters,
// no force flags.
PathDefinition ParseBretterValue(std::string_view upperValue);

// DEFAULTCHARSET=[pattern] set, from the upper-cased value: the set of the
// first word, or the pattern of the first word and the set of the second
// when there are two; a second word of digits is the level of a set
// written as in a CHRS kludge ("CP866 2"), not a set. The set NONE gives
// the empty set (code page 437).
UndeclaredCharset ParseDefaultCharsetValue(std::string_view upperValue);

// Whether keyword (upper-cased) is one of QUENLIX.CFG.
bool IsKnownKeyword(std::string_view keyword);

// Applies one keyword line to the settings. Unknown keywords are ignored.
void ApplyKeyword(Settings& settings, const KeywordLine& line);

// Puts every field that a keyword sets back to its default, the collected
// GATEHEADER and PATH lines included; ApplyKeyword and this share one table.
void ResetKeywordSettings(Settings& settings);

// One line of the PCFILE list: "code,name[,...]" with a hexadecimal code.
// True and code/name set for a line that names a code from 0 to 511.
bool ParseProductLine(std::string_view line, std::uint32_t& code, std::string_view& name);

// The value of up to maxDigits hexadecimal digits (0-9, A-F, a-f) at the
// start of text; false when there is none or a non-digit comes first.
// Only the first maxDigits bytes are looked at, and all of them that exist
// must be digits.
bool ReadHexDigits(std::string_view text, std::size_t maxDigits, std::uint32_t& value);

}  // namespace quenlix

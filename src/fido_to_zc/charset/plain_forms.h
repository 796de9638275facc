// Nearest plain forms of characters that code page 437 lacks.
//
// The host shows code page 437 only. A character of a decoded message that
// the code page has is written as its byte; one that it lacks is written as
// the nearest form a reader of the host understands: a Latin letter without
// its accent, typographic punctuation in ASCII, a few symbols spelt out.
// Cyrillic and Greek letters are transliterated (transliteration.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace quenlix {

// The nearest plain form of codePoint, in code page 437 bytes, at most five
// of them: "c" for U+010D, "l" for U+0142, "\"" for U+201E, "--" for the
// em dash, "..." for the ellipsis, "EUR" for the euro sign, "(C)" for U+00A9.
// Invisible characters (combining accents, zero-width spaces and joiners,
// the soft hyphen, direction marks, the byte order mark, variation
// selectors) have the empty form. Returns false for a character the table
// has no form for; form is then left alone. Never called for a character
// code page 437 has (its byte is the answer), nor for ASCII.
bool PlainForm(std::uint32_t codePoint, std::string_view& form);

}  // namespace quenlix

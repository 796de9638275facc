// The names of character sets in Fido mail, and the set of mail that
// declares none.
//
// A CHRS or CHARSET kludge names its set by an FTS-5003 identifier and a
// level ("LATIN-1 2"); real mail adds aliases of its own (FIDO7 for the
// Russian code page 866, lower-case spellings). The one table in
// names.cpp maps these names to the names iconv knows; any other
// name goes to iconv as it is written, so a set iconv knows is never lost
// for want of a line in the table.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "config/settings.h"

namespace quenlix {

enum class CharsetKind : std::uint8_t {
  Unknown,      // no name, or one that cannot name a set
  CodePage437,  // the host's own set: nothing to decode (IBMPC, CP437, ASCII)
  Utf8,
  Other,  // a set iconv may know, by iconvName
};

struct CharsetName {
  CharsetKind kind = CharsetKind::Unknown;
  Text<32> iconvName;  // the name iconv_open takes; empty unless Utf8 or Other

  bool decodable() const { return kind == CharsetKind::Utf8 || kind == CharsetKind::Other; }
  friend bool operator==(const CharsetName& a, const CharsetName& b) {
    return a.kind == b.kind && a.iconvName == b.iconvName;
  }
};

// The set a CHRS or CHARSET value names: its first word, compared without
// regard to case; the level behind it is not looked at. A name of the table
// gives its iconv name; another name that may be one (letters, digits and
// "-", "_", ".", ":", "+", at most 32 of them) is handed to iconv as it is,
// upper-cased; anything else (a "/" that would give iconv options, a
// control byte) is Unknown, as is the empty value.
CharsetName CharsetOfName(std::string_view declared);

// The set named for mail without a CHRS or CHARSET kludge in area (empty for
// netmail): the value of the first DEFAULTCHARSET entry whose area pattern
// matches, or that has none. Empty when no entry applies or the entry says
// NONE: such mail is code page 437, as it always was.
std::string_view UndeclaredCharsetFor(const Settings& settings, std::string_view area);

// True when settings give a set for undeclared mail in some areas only, so
// that the area of a text decides.
bool UndeclaredCharsetDependsOnArea(const Settings& settings);

// True when a byte 0x8D in undeclared mail of area is the soft return of
// old editors: where the set for such mail is code page 437 or none.
// Elsewhere it is a character ("Н" in code page 866, a continuation byte in
// UTF-8). Mail that declares a set keeps every 0x8D as a character.
bool UndeclaredMailHasSoftReturns(const Settings& settings, std::string_view area);

}  // namespace quenlix

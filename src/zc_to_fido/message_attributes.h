// The subject markers of a ZConnect mail and the attribute word of the packed
// message made from it.
//
// The host hides FidoNet flags in front of the subject: 0xAD (a mail it
// already sent), 0x9B (crash), and flag names between two 0xF8 bytes, such
// as 0xF8 "CRA" 0xF8. The tag 0xE6 between two 0xF8 bytes asks for the
// serial of the message identifier to be turned back to the one the host
// remembers. The flag names join those of the X-FIDO-FLAGS lines in
// flagText, each behind a blank; the names this side knows become attribute
// bits, the rest goes out in the FLAGS control line.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace quenlix {

// What the markers asked for besides the flag names.
struct SubjectMarkers {
  bool crashMarker = false;  // the 0x9B marker stood in front
  int serialTurns = 0;       // number of 0xE6 tags
};

// Takes the markers off the front of subject, in their order: one 0xAD, one
// 0x9B, then every 0xF8-enclosed tag. A tag other than 0xE6 is appended
// upper-cased and followed by a blank to flagText. An 0xF8 without a closing
// one (or closed at once) is dropped alone.
SubjectMarkers TakeSubjectMarkers(FieldText& subject, FieldText& flagText);

// Appends a flag name and a blank to flagText, with a blank in front when
// flagText does not end in one: names taken from an X-FIDO-FLAGS value (which
// ends without a blank) must not run into the next name.
void AppendFlagName(FieldText& flagText, std::string_view name);

// Turns the serial of a message identifier back by one step: the part up to
// and including the first blank stays, the rest, when it reads as a 32-bit
// hexadecimal number, is rotated right by 4 bits and written as 8 lower-case
// digits; otherwise the identifier stays as it is.
void TurnSerialBack(FieldText& messageId);

// Looks for name (three letters) as a word of its own in flagText: the first
// occurrence only, preceded by a blank (or at the start) and followed by a
// blank (or the end). When found, sets bit in attribute and removes the blank
// in front and the name from flagText. Returns whether it was found.
bool TakeFlagName(std::string_view name, std::uint16_t bit, std::uint16_t& attribute, FieldText& flagText);

// The names TakeFlagName is applied for, in their order, with their bits.
// 0x0080 and 0x0400 have no name on this side and are never set from text.
void TakeAllFlagNames(std::uint16_t& attribute, FieldText& flagText);

}  // namespace quenlix

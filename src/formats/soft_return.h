// The soft return 0x8D of old Fido editors, and when a byte 0x8D is one.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "formats/input_block.h"
#include "formats/packed_message_reader.h"

namespace quenlix {

// True when the n text bytes declare a character set the way the line scan
// reads it: the last kludge line CHRS or CHARSET (any case, with or without
// colon) has a value. Lines are taken as the split takes them (CR ends a
// line; LF and zero bytes at a line start are passed over), with 0x8D as a
// byte of the text.
bool DeclaresCharacterSet(const std::uint8_t* text, std::uint32_t n);

// What the last CHRS or CHARSET kludge line of the n bytes says: there is
// none, it has no value, or it declares a set. afterLineEnd: the bytes
// begin behind a line end (a part of a text), so a leading LF is passed
// over as at any line start.
enum class CharsetDeclaration { None, Empty, Value };
CharsetDeclaration LastCharsetDeclaration(const std::uint8_t* text, std::uint32_t n, bool afterLineEnd = false);

// The echo area the n text bytes name in their AREA line, as the converter
// reads it (upper case, without blanks at either end; the line is cut at
// its CR); empty for netmail.
FieldText AreaOfText(const std::uint8_t* text, std::uint32_t n);

// Where 0x8D may be the soft return of old editors in the n text bytes:
// the first 0x8D of a text that declares no character set. Null when the
// text holds no 0x8D or declares a set: there 0x8D is a character ("ì" in
// code pages 437 and 850, a Cyrillic letter in 866, a continuation byte in
// UTF-8), and a CR in its place would split a word or break a character.
// Whether it is a soft return after all is for the caller to decide, by the
// set it takes for undeclared mail (of the text's area, AreaOfText).
std::uint8_t* FirstUndeclaredSoftReturn(std::uint8_t* text, std::uint32_t n);

// Makes every 0x8D of the n bytes a CR, for a caller that has judged
// already that 0x8D is a soft return there.
void SoftReturnsToLineEnds(std::uint8_t* text, std::uint32_t n);

// The bytes of the text of the message read last into message that the
// buffer holds, without its zero byte and what follows; 0 for no text and
// for a text longer than the buffer (whose end the converter reads again).
std::uint32_t StoredTextBytes(const MessageBuffer& message, const PackedMessageRead& read);

}  // namespace quenlix

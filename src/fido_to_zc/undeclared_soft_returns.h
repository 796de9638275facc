// Whether 0x8D is a soft return in mail that declares no character set, as
// DEFAULTCHARSET decides it, and the replacement of such soft returns in a
// text (formats/soft_return.h reads the text's bytes).
#pragma once

#include <cstdint>

#include "config/settings.h"
#include "formats/input_block.h"
#include "formats/packed_message_reader.h"

namespace quenlix {

// True when 0x8D is the soft return of old editors in a text that declares
// no set: where DEFAULTCHARSET gives code page 437 or none for its area
// (the area is read from the text only where the setting names areas).
bool UndeclaredTextHasSoftReturns(const Settings& settings, const std::uint8_t* text, std::uint32_t n);

// Makes every 0x8D of the n text bytes a CR, where it is a soft return: the
// text declares no character set, and the set for undeclared mail of its
// area is code page 437 or none.
void ReplaceSoftReturns(const Settings& settings, std::uint8_t* text, std::uint32_t n);

// The same for the text of the message read last into message, as far as
// the buffer holds it (StoredTextBytes). Due once the whole stored text is
// there, as a character set declared anywhere in it makes 0x8D a character.
// A text longer than the buffer is left alone: the converter decides for
// it, as it reads its end again.
void ReplaceStoredSoftReturns(const Settings& settings, MessageBuffer& message, const PackedMessageRead& read);

}  // namespace quenlix

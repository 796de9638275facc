// The start of a message's conversion: where its header texts and its text lie in
// the message buffer, and the first values of the fields.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "fido_to_zc/message_fields.h"
#include "formats/input_block.h"

namespace quenlix {

// The four header texts and the text of a packed message in MessageBuffer.
struct PackedMessageTexts {
  std::string_view dateTime;
  std::string_view toUserName;
  std::string_view fromUserName;
  std::string_view subject;
  std::uint32_t textOffset = 0;  // buffer index of the text's first byte
  std::uint32_t textBytes = 0;   // bytes of the text that the buffer holds
};

// Finds the texts in the first bufferBytes + 2 bytes of buffer. A header
// text is read up to its zero byte and never beyond the stored bytes;
// scanned text bytes are bufferBytes - 19 - the four header text lengths
// (the text without its zero byte, for a message that fit), never negative.
PackedMessageTexts LocatePackedMessageTexts(const MessageBuffer& buffer, std::uint32_t bufferBytes);

// The same texts where the reader told the buffer index behind each header
// text's zero byte (all 0: it did not, and they are looked for).
PackedMessageTexts LocatePackedMessageTexts(const MessageBuffer& buffer, std::uint32_t bufferBytes,
                                            const std::array<std::uint32_t, 4>& headerTextEnds);

// The name texts SetFirstValues makes from the packet's to-name, from-name
// and subject (receiverAddress and senderAddress already set): toName,
// receiverText (to-name "@" address), senderText and savedSenderText
// (from-name "@" address), each without leading blanks, and subjectText.
void SetNameTexts(MessageFields& fields, std::string_view toUserName, std::string_view fromUserName,
                  std::string_view subject);

// Sets the receiver, sender, names, subject and date of a freshly made
// fields from the buffer; origZone and destZone come from the packet
// header. fields is not reset here: a new MessageFields sets only the
// lengths and flags, where assigning one anew would copy some 45 texts for
// every message.
void SetFirstValues(MessageFields& fields, const MessageBuffer& buffer, const PackedMessageTexts& texts,
                    std::uint16_t origZone, std::uint16_t destZone);

}  // namespace quenlix

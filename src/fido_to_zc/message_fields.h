// The per-message record of the Fido-to-ZConnect converter.
//
// One packed message is converted in steps (ConvertFidoMessage); every step
// reads what the earlier ones left in MessageFields and writes its own
// fields. The record
// lives on the stack of ConvertFidoMessage and is made anew for every
// message (its texts keep no bytes: only their lengths are set).
// MessageLines refers into MessageBuffer: lines are never copied, the
// splitting step changes the buffer in place (CR to zero byte, zero byte to
// 0xA7), and later steps may change bytes of a line in place.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "config/xlat_tables.h"
#include "formats/message_lines.h"

namespace quenlix {

// Which kind of fault marks a message faulty, by the MARKERROR mask bit that
// switches the rule on; Always and Never do not depend on the mask.
enum class MarkRule : std::uint8_t {
  Never = 0,
  LengthFaults = 0x01,   // MARKERROR position 1
  MissingFields = 0x02,  // position 2
  ControlChars = 0x04,   // position 3
  KludgeFaults = 0x08,   // position 4
  Always = 0xFF,
};

// The MARKERROR bit that makes marking have no effect (position 8).
inline constexpr std::uint8_t kMarkingHasNoEffect = 0x80;

// "no position" for originParenthesis.
inline constexpr std::int32_t kNoPosition = -1;

struct MessageFields {
  // ---- first values from the buffer ----
  FieldText receiverText;    // EMP
  FieldText senderText;      // ABS
  FieldText toName;          // toUserName (X-XP-FTO, run log)
  FieldText subjectText;     // BET
  Text<32> dateText;         // dateTime, reworked by the date conversion
  Text<32> receiverAddress;  // zone:net/node[.point]
  Text<32> senderAddress;
  Text<80> savedSenderText;  // for the gateway restore
  Text<32> savedSenderAddress;
  bool fromNameHasAt = false;  // fromUserName contains "@"
  // Lengths of the four header texts as they stand in the packet, before any
  // cut (the length checks), and whether dateTime was empty.
  std::uint32_t dateTimeLength = 0;
  std::uint32_t toUserNameLength = 0;
  std::uint32_t fromUserNameLength = 0;
  std::uint32_t subjectLength = 0;
  std::uint16_t attribute = 0;  // attribute bits of the packed message

  // ---- splitting, area, line scan ----
  FieldText area;  // echo area name, upper case; empty for netmail
  bool netmail = false;
  std::uint32_t firstLine = 1;  // 2 when the text begins with an empty line
  std::uint32_t lineCount = 0;
  FieldText msgId;        // MID
  Text<32> msgIdAddress;  // address part of msgId
  FieldText replyId;      // BEZ
  FieldText mailer;       // PID or tearline text (MAILER)
  Text<64> intl;
  Text<5> fromPoint;         // "." + FMPT value
  Text<5> toPoint;           // "." + TOPT value
  FieldText fidoFlags;       // FLAGS value and attribute names (X-Fido-Flags)
  Text<32> charset;          // CHRS / CHARSET value (X-Charset)
  Text<32> orgCharset;       // value before translation (X-OrgCharSet)
  Text<80> tzutc;            // TZUTC value: the sender's offset (date stage)
  bool cutOff = false;       // the packet breaks in this message: it is converted with what it has
  bool dateInvalid = false;  // dateTime names no real moment: dated as a missing date
  // The tables the lines went through (the first pass, the gateway pass),
  // for the part of a long text that is not in the buffer.
  std::array<const XlatTable*, 2> lineTables{};
  LineText orgId;         // ORIGID (X-XP-ORGMID)
  LineText orgRef;        // ORIGREF (X-XP-ORGREF)
  LineText replyAddress;  // REPLYADDR
  LineText route;         // PATH values, Via systems; ROT once the sender is finished
  LineText fromText;      // gateway sender text (FROM: line)
  bool fromLineFound = false;
  std::uint32_t kludgeCount = 0;
  bool noTextLines = false;  // netmail without text lines after the first
  bool originSeen = false;
  // The last origin line: line number (0 = none), and the buffer offset of
  // its last "(" (kNoPosition = none). The line ends at MessageLines
  // start + length of originLine.
  std::uint32_t originLine = 0;
  std::int32_t originParenthesis = kNoPosition;
  std::uint32_t firstSeenBy = 0;  // first SEEN-BY line taken out of the body
  std::uint32_t firstVia = 0;     // first Via line of a netmail
  std::uint32_t viaCount = 0;
  std::array<Text<11>, 4> viaAddresses;
  std::uint16_t lastViaNet = 0;
  std::uint16_t lastViaNode = 0;
  bool pgpBeginMessage = false;
  bool pgpEndMessage = false;
  bool pgpBeginSigned = false;
  bool pgpBeginSignature = false;
  bool pgpEndSignature = false;

  // ---- sender, receiver, route ----
  Text<80> fullName;  // gateway sender's name
  bool fileAttach = false;
  FieldText fileName;  // FILE
  bool crash = false;  // X-XP_F: 8
  // Set by a step that ends the conversion of this message on request (the
  // empty file attach with DELETE_EMPTY): nothing is written, neither to
  // the output nor to the run log.
  bool discard = false;

  // ---- date ----
  FieldText edaText;  // EDA
  Text<32> orgDate;   // X-OrgDat

  // ---- checks and fault marking ----
  bool faulty = false;
  LineText keywordText;  // each keyword introduced by a CR
  LineText errorText;    // each error text ends with ", "

  // ---- body ----
  std::uint32_t bodyLength = 0;  // LEN of a message that fit into the buffer
};

// Appends text to errorText (cut at 255) and sets faulty when rule is
// Always or its bit is set in markMask (the MARKERROR mask).
void RecordError(MessageFields& fields, std::string_view text, MarkRule rule, std::uint8_t markMask);
// Appends a CR and keyword to keywordText and marks like RecordError.
void RecordKeyword(MessageFields& fields, std::string_view keyword, MarkRule rule, std::uint8_t markMask);

}  // namespace quenlix

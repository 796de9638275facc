// The values of one ZConnect-to-Fido converter call, and the state that one
// ZConnect message keeps from one call (one receiver) to the next.
#pragma once

#include <array>
#include <cstdint>

#include "base/byte_constants.h"
#include "base/text.h"
#include "config/settings.h"

namespace quenlix {

// Rebuilt from the header lines at the start of every call.
struct ZConnectFields {
  FieldText receiver;     // EMP of this call, later cut to its name part
  LineText fidoTo;        // X-XP-FTO: to-name of board mail
  LineText fTo;           // F-TO: the to-name where X-XP-FTO has none
  FieldText sender;       // ABS, later cut to its name part
  FieldText subjectText;  // BET
  FieldText reference;    // BEZ
  FieldText edaText;      // EDA
  // The dateTime field of the fixed part, made from EDA by the header read.
  std::array<std::uint8_t, kDateFieldSize> dateTime{};
  FieldText mailer;  // MAILER; becomes the PID text
  // The TZUTC value of the EDA's zone; empty without a line.
  Text<8> tzutc;
  // mailer and tzutc hold the kludge values (MakeKludgeValues): they are
  // the same for every receiver, so the header read makes them once.
  bool kludgeValuesMade = false;
  bool utf8Text = false;        // the CHRS value names UTF-8
  FieldText attachSubject;      // the subject as it stood at the X-XP-ATT line
  Text<32> charset;             // X-CHARSET: the CHRS name itself
  Text<32> declaredCharset;     // CHARSET (ZConnect 3.1): the ZConnect name of the set
  FieldText flagText{" "};      // FidoNet flag names, each behind a blank
  LineText origId;              // X-XP-ORGMID
  LineText origRef;             // X-XP-ORGREF
  std::int32_t bodyLength = 0;  // LEN; 0 when the header has none
  std::uint32_t receiverCount = 0;
  bool personal = false;  // receiver holds "@": netmail
  bool gateway = false;
  LineText gatewayAddress;  // mailbox@domain for the "To: " line
  bool fileAttach = false;
  bool crash = false;
  bool pgpEncrypted = false;
  bool pgpSigned = false;
  bool receiptRequested = false;
  bool isReceipt = false;
  Text<24> fromAddressText;
  Text<24> toAddressText;
  std::uint16_t fromZone = 0;  // 0 when the sender's address names no zone
  std::uint16_t fromNet = 0;
  std::uint16_t fromNode = 0;
  std::uint16_t fromPoint = 0;
  std::uint16_t toZone = 0;
  std::uint16_t toNet = 0;
  std::uint16_t toNode = 0;
  std::uint16_t toPoint = 0;
  bool skip = false;  // nothing of this call goes into the packet
  bool done = true;   // false while another receiver waits
  // The path definition of the board of board mail, found by the area line.
  const PathDefinition* currentPathDefinition = nullptr;
};

// Kept from one call to the next for the same ZConnect message; the buffer
// run resets it before the first call.
struct MessageState {
  bool seenBefore = false;      // a call for this message has taken place
  std::int32_t bodyLength = 0;  // LEN, as the buffer run read it to check the body fits
  std::uint32_t bodyStart = 0;  // block position where the first call began the text
  bool originFound = false;     // an origin line was met in the text
  // The first call kept its copy of the text (BufferConversion::keptText)
  // for the later ones: the whole text stayed in the message buffer.
  bool textKept = false;
  std::uint64_t keptOriginStart = 0;
  bool listExpanded = false;  // a distribution list was expanded
  // A packed message or a request line of this message went out: the run
  // log counts it as converted.
  bool written = false;
  FieldText messageId;  // MID, read by the first call only

  void reset() { *this = MessageState{}; }
};

}  // namespace quenlix

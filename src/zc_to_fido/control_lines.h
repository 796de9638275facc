// The control lines behind the subject of a packed message made from a
// ZConnect mail: the AREA line of board mail, the kludges (lines that begin
// with 0x01), the "To: " block for a gateway and the carbon-copy lines.
//
// Order: AREA, INTL, TOPT, FMPT, MSGID, REPLY, PID, (TID), FLAGS, CHRS,
// TZUTC, ORIGID, ORIREF, the gateway block, the "cc: " lines, the whole
// subject when its field cut it. Each line ends in CR.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "config/settings.h"
#include "formats/header_line_table.h"
#include "formats/packet_addresses.h"
#include "zc_to_fido/message_writer.h"
#include "zc_to_fido/zconnect_fields.h"

namespace quenlix {

// What the control lines read beside the fields of the call.
struct ControlLineContext {
  const Settings& settings;
  const PacketAddresses& addresses;  // receiver3D for the area search, zoneCrossing
  const HeaderLineTable& table;
  bool seenBefore = false;           // an earlier call wrote a copy of this message
  std::string_view messageId;        // MID as the first call read it
  std::uint32_t packedMessages = 0;  // the run's packed-message counter, this call included
  // The subject as the mail has it when the subject field holds only its
  // start; empty otherwise.
  std::string_view wholeSubject;
};

// Finds the path definition of a board and takes its board path off the
// front of name. With a board path from -h (and IGNORE-H off) only that path
// is removed and the result is null. Otherwise the first definition whose
// pattern begins receiver3D and whose board path begins name is the result;
// empty patterns and board paths never fit. Null and name unchanged when none
// fits. The name keeps its case.
const PathDefinition* FindAreaForBoard(const Settings& settings, std::string_view receiver3D, std::string_view name,
                                       std::size_t& removed);
template <std::size_t N>
const PathDefinition* FindAreaForBoard(const Settings& settings, std::string_view receiver3D, Text<N>& name) {
  std::size_t removed = 0;
  const PathDefinition* found = FindAreaForBoard(settings, receiver3D, name.view(), removed);
  if (removed > 0) name = Text<N>(name.view().substr(removed));
  return found;
}

// The identifier of the MSGID line. Later copies of personal mail (or of any
// mail with NEWMSGID) get a new serial: the last 8 characters read as a
// hexadecimal number are stepped packedMessages times (rotate right by one
// bit, plus 1), in at most 65 steps however large the counter. Everything
// else keeps messageId.
FieldText OutgoingMessageId(std::string_view messageId, bool seenBefore, bool personal, bool newMsgId,
                            std::uint32_t packedMessages);

// The CHRS name of a ZConnect 3.1 CHARSET value: ISO1 "LATIN-1 2", ISO15
// "LATIN-9 2", UTF-8 "UTF-8 4", US-ASCII "ASCII 1", IBM437 and IBMPC
// "IBMPC 2"; any other value as it is written.
std::string_view ChrsName(std::string_view declaredCharset);

// The value of the CHRS line: the X-Charset value, which -fz wrote as a
// CHRS name, or else the CHRS name of a CHARSET line; empty for none.
std::string_view ChrsValue(const ZConnectFields& fields);

// Whether the text of a mail with this CHRS value is UTF-8.
bool IsUtf8Chrs(std::string_view chrs);

// The value of a TZUTC line for a zone offset in minutes, as FTS-4008 has
// it: hours and minutes of two digits each, a "-" west of Greenwich and no
// "+" east of it (60 "0100", -480 "-0800", 330 "0530").
Text<8> TzutcValue(int offsetMinutes);

// The PID text: OWNPID when set; for a MAILER of "CrossPoint v<version> ..."
// "XP+<version>" ("XP/2 <version>" on OS/2, the version empty when no blank
// follows it, at most 7 characters); otherwise MAILER as it stands.
FieldText ProgramIdentification(const Settings& settings, std::string_view mailer);

// Turns fields.mailer into the PID text and makes fields.tzutc from the
// EDA value (empty when TZUTC is off or the EDA names no readable zone),
// and notes that both are made: WriteControlLines makes them itself for
// fields that do not have them yet.
void MakeKludgeValues(const Settings& settings, ZConnectFields& fields);

// The "cc: " lines naming the other receivers of the mail, at most about 70
// characters of names each. receiver is the receiver of this call as the
// area search left it.
void WriteCarbonCopyLines(const ControlLineContext& context, std::string_view receiver, MessageWriter& out);

// Appends all control lines for the call to out and sets
// fields.currentPathDefinition (board mail). Personal mail gets its INTL
// line when the packet crosses zones (or FORCEINTL), or when the mail's
// receiver is in another zone than its sender. A whole subject (context)
// comes as "Subject: " and the subject: inside the gateway block, which a
// gateway reads as the header of the mail, or else as the first line of the
// text with an empty line behind it. Changes fields: receiver
// loses the board path of board mail, flagText gets KFS/PGPC/PGPS and loses
// its trailing blank, mailer becomes the PID text.
void WriteControlLines(const ControlLineContext& context, ZConnectFields& fields, MessageWriter& out);

}  // namespace quenlix

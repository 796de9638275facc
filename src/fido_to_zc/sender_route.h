// Sender, receiver and route of a Fido message on its way into ZConnect.
//
// A packed message names sender and receiver only by user name and
// net/node; zones, points and the true origin of echomail come from the
// packet header and from lines of the text (origin line, INTL, FMPT/TOPT,
// PATH, Via). Mail that came through an Internet gateway carries its true
// sender in a FROM: line or a REPLYADDR kludge, which ABS shows as
// "user # domain@gateway (Full Name)" so the host can answer through the
// gateway.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"
#include "config/settings.h"
#include "config/xlat_tables.h"
#include "fido_to_zc/message_fields.h"
#include "formats/packet_addresses.h"

namespace quenlix {

// After the Fido flags are made: the route base of ROT (the packet's
// receiver, "!", the PATH/Via route or the sender's net/node), the FMPT and
// TOPT points, the echomail sender's address from the origin line (an
// origin without a usable address is set to none, so the checks count it as
// missing), the file attach flag, and the INTL kludge, which has the last
// word on both addresses.
void SetRouteAndAddresses(const PacketAddresses& addresses, MessageFields& fields, const MessageLines& lines);

// The last origin line from its last "(" on; empty when there is none.
std::string_view OriginFromLastParenthesis(const MessageFields& fields, const MessageLines& lines);

// After SetRouteAndAddresses and the date: the FILE name, the echomail
// receiver under the board path, the gateway sender (with the gateway
// translation pass when GATEXLAT is on), a user name holding an Internet
// address, TRANSFORMGATE, the route trim, and crash mail by Via. Sets fields.discard for an empty
// file attach under DELETE_EMPTY: the message is then dropped unwritten.
// The gateway pass may translate the lines in place.
void FinishSenderAndReceiver(const Settings& settings, const XlatTables& xlat, MessageFields& fields,
                             MessageLines& lines);

// The part of a "name@address" text up to and including its first "@";
// empty when it has none (a name so long that the address was cut off), so
// that the new address then stands alone.
std::string_view UpToFirstAt(std::string_view text);

// The route of the ROT line before the receiver's prefix: the PATH or Via
// route with one trailing blank dropped, or, when there is none, the net/node
// of senderText (everything behind its first "@" and then its first ":").
// Returns receiver3D, "!", that route.
LineText RouteWithBase(std::string_view route, std::string_view senderText, std::string_view receiver3D);

// The address in an origin line, given the line from its last "(" on:
// trailing characters dropped back to the ")", the parentheses removed,
// leading characters dropped up to the first digit, and anything from the
// first "@" on cut ("2:240/5@fidonet"). Empty when no digit is left, which
// makes the origin count as missing.
LineText OriginAddress(std::string_view fromLastParenthesis);

// The address without a trailing ".0" (a point 0 is the node itself).
std::string_view WithoutPointZero(std::string_view address);

// Splits an INTL value "receiver sender" at its first blank (receiver empty
// and sender the whole value when it has none) and adds the FMPT/TOPT point
// to a part that has none yet.
void SplitIntl(std::string_view intl, std::string_view toPoint, std::string_view fromPoint, Text<32>& receiverAddress,
               Text<32>& senderAddress);

// The file name of a file attach: the subject behind its last "\" or "/",
// made a plain file name (PlainFileName); none for "." or "..".
FieldText AttachFileName(std::string_view subject);

// The gateway sender's full name and bare address. From a FROM: text such
// as "John Doe <jd@example.com>", "jd@example.com (John Doe)" or
// "\"John Doe\" <jd@example.com>" it leaves fromText as the address part
// where angle brackets give one, and returns the name: the text around the
// angle brackets, the part in quotes, or the part in parentheses (a later
// kind overriding an earlier one), else the user name of senderText. Quotes or
// parentheses around the result are removed.
Text<80> GatewayFullName(LineText& fromText, std::string_view senderText);

// The gateway address as ABS writes it: cut in front of its first blank,
// its first "@" written " # " ("jd # example.com").
void CutGatewayAddress(LineText& fromText);

// The ABS text of a gateway mail from the address CutGatewayAddress left:
// the address, "@", the gateway's senderAddress and the full name in
// parentheses. An empty fullName becomes the user part of the address; the
// name is always cut at a "%". Returns empty when the address is empty, so
// that the caller keeps the sender it had.
FieldText GatewaySenderText(std::string_view address, std::string_view senderAddress, Text<80>& fullName);

// A fromUserName with an Internet address ("jd@example.com@2:240/5"): the
// first "@" written " # " and, when fullName is not empty, " (fullName)"
// appended. Returns false and leaves senderText when there is no second
// "@" behind the first.
bool MarkInternetSender(FieldText& senderText, std::string_view fullName);

}  // namespace quenlix

// Character set translation of Fido messages into the PC set of the host.
//
// A message may declare its set in a CHRS or CHARSET kludge. When the user
// has a QUENLIX.XLT table for that set, the upper half of the message's bytes
// goes through the table and the message is declared "IBMPC 2" from then on,
// the declared value kept for X-OrgCharSet. Gateway mail gets a pass of its
// own, because gateways often declare a set their text is not in.
//
// Mail of today declares sets no user has a table for (UTF-8 above all);
// those the converter knows it decodes itself (decoding.h), with the
// same result: the text in code page 437, declared "IBMPC 2". Mail that
// declares no set may be given one by the configuration, per area.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/text.h"
#include "config/settings.h"
#include "config/xlat_tables.h"
#include "fido_to_zc/charset/decoding.h"
#include "fido_to_zc/message_fields.h"
#include "fido_to_zc/message_start.h"

namespace quenlix {

enum class TranslationPass { First, Gateway };

// The value a translated message declares.
inline constexpr std::string_view kTranslatedCharset = "IBMPC 2";

// True when the declared set is the PC set already under one of its names:
// it contains "IBMPC", "ASCII" or "PC-8" (exact case, anywhere).
bool IsIbmLikeCharset(std::string_view charset);

// The first table, in file order, whose name occurs in charset (exact case);
// null when there is none.
const XlatTable* FindXlatTable(const XlatTables& tables, std::string_view charset);

// The table a pass translates with, or null when it does not translate:
// the first pass skips an empty or PC-like set; the gateway pass takes
// table 1 for a PC-like set (gateways declare the PC set for Latin-1 text).
const XlatTable* ChooseXlatTable(const XlatTables& tables, std::string_view charset, TranslationPass pass);

// Replaces every byte 0x80-0xFF of the n bytes by the table's byte for it;
// bytes below 0x80 stay. Never changes a length.
void TranslateBytes(char* bytes, std::size_t n, const XlatTable& table);

template <std::size_t N>
void TranslateText(Text<N>& text, const XlatTable& table) {
  TranslateBytes(text.data(), text.size(), table);
}

// One translation pass over a message: chooses the table by the declared
// set; when there is one, declares the message "IBMPC 2" (keeping the old
// value in orgCharset) and translates lines 1 to lineCount in place and the
// sender, receiver and subject texts as they stand now. Lengths never
// change, so bodyLength stays valid.
void TranslateMessageCharset(const XlatTables& tables, MessageFields& fields, MessageLines& lines,
                             std::uint32_t lineCount, TranslationPass pass);

// The set in force for a message: the declared value (CHRS or CHARSET),
// or for a message that declares none the DEFAULTCHARSET for its area
// (empty when there is none: code page 437). undeclared tells which.
std::string_view CharsetInForce(const Settings& settings, std::string_view declared, std::string_view area,
                                bool& undeclared);

// The first pass. A message whose set in force is not the PC set goes
// through the QUENLIX.XLT table for it when LATIN is on and there is one
// (as TranslateMessageCharset translates it); otherwise, when
// DECODECHARSETS is on and the converter can decode the set (CharsetOfName,
// CharsetDecoder::Available), DecodeMessageCharset decodes it (UTF-8 only
// when UTF8 is on too). Anything else stays as it came. Mail that declares
// no set is declared the set taken for it, so that it reads as declared mail
// from then on (X-OrgCharSet). The table used is kept in
// fields.lineTables[0] for the part of a long text beyond the buffer. texts
// are the message's header texts in the buffer. Returns the set the
// built-in decoding decoded, one that is not decodable() when it decoded
// nothing.
CharsetName TranslateFirstPass(const Settings& settings, const XlatTables& tables, CharsetDecoding& decoding,
                               MessageFields& fields, MessageLines& lines, const PackedMessageTexts& texts);

// The built-in decoding of a whole message in set. Every line is decoded
// into decoding.text, and the line table refers there from then on, with
// the decoded lengths; bodyLength follows them, and originParenthesis still
// marks the same "(" of the origin line. The to-name, sender, receiver and
// subject are made anew, as SetFirstValues makes them, from the decoded
// header texts of the buffer, whose decoded lengths the length checks take;
// the gateway text is decoded too. Then the message declares "IBMPC 2", the
// declared value kept in orgCharset. Does nothing at all, and returns
// false, when this system cannot decode set.
bool DecodeMessageCharset(CharsetDecoding& decoding, const CharsetName& set, MessageFields& fields, MessageLines& lines,
                          const PackedMessageTexts& texts);

// A header text of a message (a name, a subject) in code page 437 as the
// first pass makes it: declared is the message's CHRS or CHARSET value
// (empty when it has none), area its echo area (empty for netmail). Through
// the table or the built-in decoding the message would go through, or as
// it came when it goes through neither. For a listing of a packet, which
// shows its messages as the host will read them.
std::string DecodeHeaderText(const Settings& settings, const XlatTables& tables, CharsetDecoder& decoder,
                             std::string_view declared, std::string_view area, std::string_view text);

}  // namespace quenlix

// Character set translation of Fido messages into the PC set of the host.
//
// A message may declare its set in a CHRS or CHARSET kludge. When the user
// has a QUENLIX.XLT table for that set, the upper half of the message's bytes
// goes through the table and the message is declared "IBMPC 2" from then on,
// the declared value kept for X-OrgCharSet. Gateway mail gets a pass of its
// own, because gateways often declare a set their text is not in.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"
#include "config/xlat_tables.h"
#include "fido_to_zc/message_fields.h"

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
const XlatTable* ChooseXlatTable(const XlatTables& tables, std::string_view charset,
                                 TranslationPass pass);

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

}  // namespace quenlix

/*
 * Picks one table by the declared set and the pass, then translates a message through it in place.
 * TranslateMessageCharset gets the table from ChooseXlatTable and leaves the message untouched
 * when that is null; otherwise the declaration, the lines and the three header texts all change
 * together.
 */
#include "fido_to_zc/charset_translation.h"

#include <cstdint>

namespace quenlix {

bool IsIbmLikeCharset(std::string_view charset) {
  return charset.find("IBMPC") != std::string_view::npos ||
         charset.find("ASCII") != std::string_view::npos ||
         charset.find("PC-8") != std::string_view::npos;
}

const XlatTable* FindXlatTable(const XlatTables& tables, std::string_view charset) {
  // A negative count reads as 0 and one above the array's size is cut to it, keeping the loop
  // inside the array.
  int count = tables.count < 0 ? 0 : tables.count;
  if (count > static_cast<int>(tables.tables.size())) count = static_cast<int>(tables.tables.size());
  for (int i = 0; i < count; ++i) {
    const XlatTable& table = tables.tables[static_cast<std::size_t>(i)];
    if (charset.find(table.name.view()) != std::string_view::npos) return &table;
  }
  return nullptr;
}

const XlatTable* ChooseXlatTable(const XlatTables& tables, std::string_view charset,
                                 TranslationPass pass) {
  bool ibmLike = IsIbmLikeCharset(charset);
  // An empty set stops only the first pass; the gateway pass goes on to the search by name.
  if (pass == TranslationPass::First && (charset.empty() || ibmLike)) return nullptr;
  if (pass == TranslationPass::Gateway && ibmLike) {
    return tables.count > 0 ? &tables.tables[0] : nullptr;
  }
  return FindXlatTable(tables, charset);
}

void TranslateBytes(char* bytes, std::size_t n, const XlatTable& table) {
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, because a signed char would make 0x80 to 0xFF negative: 0x80 takes map[0], 0xFF
    // map[127].
    auto c = static_cast<std::uint8_t>(bytes[i]);
    if (c >= 0x80) bytes[i] = static_cast<char>(table.map[c - 0x80u]);
  }
}

void TranslateMessageCharset(const XlatTables& tables, MessageFields& fields, MessageLines& lines,
                             std::uint32_t lineCount, TranslationPass pass) {
  const XlatTable* table = ChooseXlatTable(tables, fields.charset, pass);
  if (table == nullptr) return;
  // Must precede the next assignment, which overwrites the declared value.
  fields.orgCharset = fields.charset;
  fields.charset = kTranslatedCharset;
  if (lineCount > lines.count) lineCount = lines.count;
  for (std::uint32_t k = 1; k <= lineCount; ++k) {
    TranslateBytes(reinterpret_cast<char*>(lines.lineBytes(k)), lines.length[k], *table);
  }
  TranslateText(fields.senderText, *table);
  TranslateText(fields.receiverText, *table);
  TranslateText(fields.subjectText, *table);
}

}  // namespace quenlix

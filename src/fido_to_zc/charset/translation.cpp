#include "fido_to_zc/charset/translation.h"

#include <array>
#include <cstdint>

#include "fido_to_zc/charset/names.h"

namespace quenlix {

bool IsIbmLikeCharset(std::string_view charset) {
  return charset.find("IBMPC") != std::string_view::npos || charset.find("ASCII") != std::string_view::npos ||
         charset.find("PC-8") != std::string_view::npos;
}

const XlatTable* FindXlatTable(const XlatTables& tables, std::string_view charset) {
  int count = tables.count < 0 ? 0 : tables.count;
  if (count > static_cast<int>(tables.tables.size())) count = static_cast<int>(tables.tables.size());
  for (int i = 0; i < count; ++i) {
    const XlatTable& table = tables.tables[static_cast<std::size_t>(i)];
    if (charset.find(table.name.view()) != std::string_view::npos) return &table;
  }
  return nullptr;
}

const XlatTable* ChooseXlatTable(const XlatTables& tables, std::string_view charset, TranslationPass pass) {
  bool ibmLike = IsIbmLikeCharset(charset);
  if (pass == TranslationPass::First && (charset.empty() || ibmLike)) return nullptr;
  if (pass == TranslationPass::Gateway && ibmLike) {
    return tables.count > 0 ? &tables.tables[0] : nullptr;
  }
  return FindXlatTable(tables, charset);
}

void TranslateBytes(char* bytes, std::size_t n, const XlatTable& table) {
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<std::uint8_t>(bytes[i]);
    if (c >= 0x80) bytes[i] = static_cast<char>(table.map[c - 0x80u]);
  }
}

namespace {

// The translation of a message by the table its pass chose.
void TranslateMessageWith(const XlatTable& table, MessageFields& fields, MessageLines& lines, std::uint32_t lineCount) {
  fields.orgCharset = fields.charset;
  fields.charset = kTranslatedCharset;
  if (lineCount > lines.count) lineCount = lines.count;
  for (std::uint32_t k = 1; k <= lineCount; ++k) {
    TranslateBytes(reinterpret_cast<char*>(lines.lineBytes(k)), lines.length[k], table);
  }
  TranslateText(fields.senderText, table);
  TranslateText(fields.receiverText, table);
  TranslateText(fields.subjectText, table);
}

}  // namespace

void TranslateMessageCharset(const XlatTables& tables, MessageFields& fields, MessageLines& lines,
                             std::uint32_t lineCount, TranslationPass pass) {
  const XlatTable* table = ChooseXlatTable(tables, fields.charset, pass);
  if (table != nullptr) TranslateMessageWith(*table, fields, lines, lineCount);
}

std::string_view CharsetInForce(const Settings& settings, std::string_view declared, std::string_view area,
                                bool& undeclared) {
  undeclared = declared.empty();
  return undeclared ? UndeclaredCharsetFor(settings, area) : declared;
}

namespace {

// The table or the built-in set the first pass takes for the set in force;
// neither when it leaves the message as it came.
struct FirstPassChoice {
  const XlatTable* table = nullptr;
  CharsetName set;  // decodable() when the built-in decoding decodes
};

FirstPassChoice ChooseFirstPass(const Settings& settings, const XlatTables& tables, CharsetDecoder& decoder,
                                std::string_view charset) {
  FirstPassChoice choice;
  if (charset.empty() || IsIbmLikeCharset(charset)) return choice;
  // The first pass chooses, for a set that is not the PC set, the table
  // FindXlatTable finds: the one looked up here.
  choice.table = settings.latin ? FindXlatTable(tables, charset) : nullptr;
  if (choice.table != nullptr || !settings.decodeCharsets) return choice;
  const CharsetName set = CharsetOfName(charset);
  if (set.kind == CharsetKind::Utf8 && !settings.utf8) return choice;
  if (decoder.Available(set)) choice.set = set;
  return choice;
}

}  // namespace

CharsetName TranslateFirstPass(const Settings& settings, const XlatTables& tables, CharsetDecoding& decoding,
                               MessageFields& fields, MessageLines& lines, const PackedMessageTexts& texts) {
  bool undeclared = false;
  const Text<32> charset = CharsetInForce(settings, fields.charset.view(), fields.area.view(), undeclared);
  const FirstPassChoice choice = ChooseFirstPass(settings, tables, decoding.decoder, charset.view());
  if (choice.table == nullptr && !choice.set.decodable()) return {};
  // From here the message reads as if it had declared the set taken for it.
  if (undeclared) fields.charset = charset;
  if (choice.table != nullptr) {
    // The part of a long text beyond the buffer goes through it too.
    fields.lineTables[0] = choice.table;
    TranslateMessageWith(*choice.table, fields, lines, fields.lineCount);
    return {};
  }
  DecodeMessageCharset(decoding, choice.set, fields, lines, texts);
  return choice.set;
}

namespace {

// Decodes a header text; its first N bytes go into field.
template <std::size_t N>
void DecodeField(CharsetDecoder& decoder, const CharsetName& set, std::string_view raw, Text<N>& field) {
  std::array<std::uint8_t, N> bytes;
  const std::size_t length = decoder.Decode(set, raw, bytes.data(), bytes.size());
  field = std::string_view(reinterpret_cast<const char*>(bytes.data()), length < N ? length : N);
}

}  // namespace

bool DecodeMessageCharset(CharsetDecoding& decoding, const CharsetName& set, MessageFields& fields, MessageLines& lines,
                          const PackedMessageTexts& texts) {
  CharsetDecoder& decoder = decoding.decoder;
  if (!decoder.Available(set)) return false;
  if (decoding.text.empty()) decoding.text.resize(CharsetDecoding::kTextSize);

  // Where the last "(" of the origin line stands in it, to find the same
  // "(" in the decoded line: a plain form may bring brackets of its own.
  std::int64_t parenthesis = -1;
  if (fields.originParenthesis != kNoPosition && fields.originLine >= 1 && fields.originLine <= lines.count) {
    parenthesis = static_cast<std::int64_t>(fields.originParenthesis) - lines.start[fields.originLine];
    if (parenthesis >= static_cast<std::int64_t>(lines.length[fields.originLine])) parenthesis = -1;
  }

  // Each line is read from the buffer before its slot refers to the decoded
  // text. The area holds the worst case, so no line is ever cut.
  const std::uint8_t* raw = lines.text;
  std::uint8_t* out = decoding.text.data();
  const std::size_t size = decoding.text.size();
  std::size_t at = 0;
  std::uint32_t bodyLength = 0;
  for (std::uint32_t k = 1; k <= lines.count; ++k) {
    const std::string_view line(reinterpret_cast<const char*>(raw) + lines.start[k], lines.length[k]);
    const std::size_t room = size - at - 1;
    std::size_t length = decoder.Decode(set, line, out + at, room);
    if (length > room) length = room;
    if (k == fields.originLine && parenthesis >= 0) {
      const std::size_t before = decoder.Decode(set, line.substr(0, static_cast<std::size_t>(parenthesis)), nullptr, 0);
      fields.originParenthesis = static_cast<std::int32_t>(at + before);
    }
    lines.start[k] = static_cast<std::uint32_t>(at);
    lines.length[k] = static_cast<std::uint32_t>(length);
    if (lines.keepInBody[k]) bodyLength += static_cast<std::uint32_t>(length) + 2;
    at += length;
    out[at++] = 0;
  }
  lines.text = out;
  fields.bodyLength = bodyLength;

  FieldText toName;
  FieldText fromName;
  FieldText subject;
  // The length checks judge the fields as they came in the packet: a
  // subject of 71 bytes in CP866 is not too long because it decodes to more.
  DecodeField(decoder, set, texts.toUserName, toName);
  DecodeField(decoder, set, texts.fromUserName, fromName);
  DecodeField(decoder, set, texts.subject, subject);
  SetNameTexts(fields, toName.view(), fromName.view(), subject.view());
  LineText fromText = fields.fromText;
  DecodeField(decoder, set, fromText.view(), fields.fromText);

  fields.orgCharset = fields.charset;
  fields.charset = kTranslatedCharset;
  return true;
}

std::string DecodeHeaderText(const Settings& settings, const XlatTables& tables, CharsetDecoder& decoder,
                             std::string_view declared, std::string_view area, std::string_view text) {
  bool undeclared = false;
  const Text<32> charset = CharsetInForce(settings, declared, area, undeclared);
  const FirstPassChoice choice = ChooseFirstPass(settings, tables, decoder, charset.view());
  std::string result(text);
  if (choice.table != nullptr) {
    TranslateBytes(result.data(), result.size(), *choice.table);
  } else if (choice.set.decodable()) {
    text = text.substr(0, CharsetDecoder::kMaxInput);
    result.assign(decoder.Decode(choice.set, text, nullptr, 0), '\0');
    decoder.Decode(choice.set, text, reinterpret_cast<std::uint8_t*>(result.data()), result.size());
  }
  return result;
}

}  // namespace quenlix

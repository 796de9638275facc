/*
 * Collects fault texts and keywords for a message and, as the rule and mask decide, sets its
 * faulty flag.
 */
#include "fido_to_zc/message_fields.h"

namespace quenlix {

namespace {

bool Marks(MarkRule rule, std::uint8_t markMask) {
  if (rule == MarkRule::Always) return true;
  if (rule == MarkRule::Never) return false;
  // Other rules are bits of markMask, so Always and Never must be settled first.
  return (markMask & static_cast<std::uint8_t>(rule)) != 0;
}

}  // namespace

void RecordError(MessageFields& fields, std::string_view text, MarkRule rule, std::uint8_t markMask) {
  fields.errorText += text;
  if (Marks(rule, markMask)) fields.faulty = true;
}

void RecordKeyword(MessageFields& fields, std::string_view keyword, MarkRule rule, std::uint8_t markMask) {
  // The CR leads each keyword; KeywordLineText relies on this and drops the first byte.
  fields.keywordText += '\r';
  fields.keywordText += keyword;
  if (Marks(rule, markMask)) fields.faulty = true;
}

}  // namespace quenlix

#include "fido_to_zc/message_checks.h"

namespace quenlix {

bool RuleMarksFaulty(MarkRule rule, std::uint8_t markError) {
  switch (rule) {
    case MarkRule::Never: return false;
    case MarkRule::Always: return true;
    case MarkRule::Length: return (markError & mark_bit::length) != 0;
    case MarkRule::MissingField: return (markError & mark_bit::missingField) != 0;
    case MarkRule::ControlCharacters: return (markError & mark_bit::controlCharacters) != 0;
    case MarkRule::Kludge: return (markError & mark_bit::kludge) != 0;
  }
  return false;
}

void RecordError(Text<255>& errorText, bool& faulty, std::uint8_t markError,
                 std::string_view text, MarkRule rule) {
  errorText += text;
  if (RuleMarksFaulty(rule, markError)) faulty = true;
}

void RecordKeyword(Text<255>& keywordText, bool& faulty, std::uint8_t markError,
                   std::string_view keyword, MarkRule rule) {
  keywordText += '\r';
  keywordText += keyword;
  if (RuleMarksFaulty(rule, markError)) faulty = true;
}

void CloseErrorText(Text<255>& errorText) {
  if (errorText.size() > 2) errorText.truncate(errorText.size() - 2);
}

Text<255> KeywordLineText(std::string_view keywordText) {
  Text<255> line;
  if (keywordText.empty()) return line;
  for (char c : keywordText.substr(1)) {
    if (c == '\r') {
      line += ", ";
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace quenlix

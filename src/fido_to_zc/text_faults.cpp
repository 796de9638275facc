/*
 * Splits a message's text into the line table and notes in the message fields an empty first line,
 * zero bytes and control characters.
 */
#include "fido_to_zc/text_faults.h"

#include "formats/message_split.h"

namespace quenlix {

void SplitMessageLines(MessageFields& fields, MessageLines& lines, std::uint32_t textOffset, std::uint32_t textBytes,
                       std::uint8_t markMask) {
  const TextSplit split = SplitTextLines(lines, textOffset, textBytes);
  fields.firstLine = split.firstLine;
  fields.lineCount = lines.count;
  if (split.firstLine == 2) RecordError(fields, "1. Zeile ist leer!, ", MarkRule::Always, markMask);
  RecordByteFaults(fields, split.zeroInside, split.controlSeen, markMask);
}

void RecordByteFaults(MessageFields& fields, bool zeroInside, bool controlSeen, std::uint8_t markMask) {
  constexpr std::string_view kZeroBytes = "Null-Bytes, ";
  constexpr std::string_view kControlBytes = "Ascii-Codes unter 32";
  // The search keeps a repeated call for the same message from entering the phrase twice.
  if (zeroInside && fields.errorText.view().find(kZeroBytes) == std::string_view::npos) {
    RecordError(fields, kZeroBytes, MarkRule::Always, markMask);
  }
  // Control characters count as a keyword, not an error, so the repeat check reads keywordText.
  if (controlSeen && fields.keywordText.view().find(kControlBytes) == std::string_view::npos) {
    RecordKeyword(fields, kControlBytes, MarkRule::ControlChars, markMask);
  }
}

}  // namespace quenlix

/*
 * Turns 0x8D bytes of a text into line ends when the settings for undeclared mail make them soft
 * returns, for a whole text or the stored part of a message.
 */
#include "fido_to_zc/undeclared_soft_returns.h"

#include "fido_to_zc/charset/names.h"
#include "formats/soft_return.h"

namespace quenlix {

bool UndeclaredTextHasSoftReturns(const Settings& settings, const std::uint8_t* text, std::uint32_t n) {
  if (!UndeclaredCharsetDependsOnArea(settings)) return UndeclaredMailHasSoftReturns(settings, {});
  return UndeclaredMailHasSoftReturns(settings, AreaOfText(text, n).view());
}

void ReplaceSoftReturns(const Settings& settings, std::uint8_t* text, std::uint32_t n) {
  std::uint8_t* const found = FirstUndeclaredSoftReturn(text, n);
  // The byte search has already run, so the settings, and with them perhaps the area, are
  // consulted only for a text with a candidate.
  if (found == nullptr || !UndeclaredTextHasSoftReturns(settings, text, n)) return;
  SoftReturnsToLineEnds(found, static_cast<std::uint32_t>(text + n - found));
}

void ReplaceStoredSoftReturns(const Settings& settings, MessageBuffer& message, const PackedMessageRead& read) {
  // The read noted whether a 0x8D was stored: most texts need no search.
  const std::uint32_t stored = StoredTextBytes(message, read);
  if (stored > 0 && read.softReturnStored) ReplaceSoftReturns(settings, message.bytes.data() + read.textOffset, stored);
}

}  // namespace quenlix

// Fault recording of the Fido-to-ZConnect direction.
//
// A message from the wild is never refused: every fault becomes an error
// text (for the ERR line) or a keyword (a Stichwort line), and the MARKERROR
// pattern decides which kinds make the message faulty. A faulty message
// keeps its whole text in the body, so that nothing of it is lost.
#pragma once

#include <cstdint>
#include <string_view>

#include "run/text.h"

namespace quenlix {

// Which MARKERROR position, if any, lets a fault mark the message faulty.
enum class MarkRule : std::uint8_t {
  Never,
  Always,
  Length,             // position 1
  MissingField,       // position 2
  ControlCharacters,  // position 3
  Kludge,             // position 4
};

// MARKERROR mask bits (position 1..4 and 8 of the pattern).
namespace mark_bit {
inline constexpr std::uint8_t length = 0x01;
inline constexpr std::uint8_t missingField = 0x02;
inline constexpr std::uint8_t controlCharacters = 0x04;
inline constexpr std::uint8_t kludge = 0x08;
inline constexpr std::uint8_t noEffect = 0x80;  // position 8: a faulty message is written as usual
}  // namespace mark_bit

// True when a fault under rule marks the message faulty with this mask.
bool RuleMarksFaulty(MarkRule rule, std::uint8_t markError);

// Appends text to errorText (cut at 255) and sets faulty when the rule says
// so. Never clears faulty.
void RecordError(Text<255>& errorText, bool& faulty, std::uint8_t markError,
                 std::string_view text, MarkRule rule);

// Appends a CR and keyword to keywordText (cut at 255) and sets faulty when
// the rule says so. Never clears faulty.
void RecordKeyword(Text<255>& keywordText, bool& faulty, std::uint8_t markError,
                   std::string_view keyword, MarkRule rule);

// Removes the separator behind the last error (", ", or " ," of
// "Falsche Adresse ,") when the list is longer than 2 bytes.
void CloseErrorText(Text<255>& errorText);

// The keywords as one run-log text: the leading CR dropped, every further
// CR written as ", ". Empty for an empty list.
Text<255> KeywordLineText(std::string_view keywordText);

}  // namespace quenlix

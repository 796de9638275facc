/*
 * Formats and prints the lines the listings share; ShowField masks control bytes itself, while
 * ShowDamageLine prints its line as given and sets a flag that TakeShowDamage reads and clears.
 */
#include "app/show_listing.h"

#include "formats/input_reader.h"
#include "platform/console.h"

namespace quenlix {

namespace {

// "Body:" gets 7 blanks; a label of 12 or more gets none and touches its value.
constexpr std::size_t kLabelColumn = 12;

// The listing runs once per process, one file after the other.
bool damageShown = false;

}  // namespace

void ShowDamageLine(std::string_view line) {
  platform::ConsoleLine(line);
  damageShown = true;
}

bool TakeShowDamage() {
  const bool damaged = damageShown;
  damageShown = false;
  return damaged;
}

std::string VisibleText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    // Where char is signed, bytes from 0x80 on would compare below 0x20 without the cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += '^';
      // Flipping bit 6 turns 0x01 into "A" (0x41) and 0x7F into "?" (0x3F).
      shown += static_cast<char>(byte ^ 0x40);
    } else {
      shown += c;
    }
  }
  return shown;
}

void ShowField(std::string_view label, std::string_view value) {
  std::string line = "  ";
  line += label;
  if (label.size() < kLabelColumn) line.append(kLabelColumn - label.size(), ' ');
  line += VisibleText(value);
  platform::ConsoleLine(line);
}

std::string DecimalText(std::uint64_t value) { return std::to_string(value); }

std::string OfMessage(std::uint64_t number) { return " of message " + DecimalText(number); }

std::uint64_t InputOffset(const InputBlock& input) { return BlockFileOffset(input) + input.position; }

}  // namespace quenlix

/*
 * Moves FidoNet flags out of a mail's subject and flag text into bits, counts and leftover names.
 * TakeSubjectMarkers gathers tag names in flagText through AppendFlagName, and TakeAllFlagNames
 * then turns the names it knows into attribute bits, so it has to run after the markers are taken.
 * TurnSerialBack works on the identifier alone, one step per call.
 */
#include "zc_to_fido/message_attributes.h"

#include <array>
#include <string_view>

#include "base/text_utils.h"
#include "formats/packed_message.h"

namespace quenlix {

namespace {

constexpr char kSentMarker = '\xAD';
constexpr char kCrashMarker = '\x9B';
constexpr char kTagMarker = '\xF8';
constexpr std::string_view kSerialTag = "\xE6";

}  // namespace

SubjectMarkers TakeSubjectMarkers(FieldText& subject, FieldText& flagText) {
  SubjectMarkers markers;
  if (subject.front() == kSentMarker) DeleteChars(subject, 1, 1);
  if (subject.front() == kCrashMarker) {
    DeleteChars(subject, 1, 1);
    markers.crashMarker = true;
  }
  // The opening marker goes first, so each pass shortens subject and the loop ends even without a
  // closing marker.
  while (!subject.empty() && subject.front() == kTagMarker) {
    DeleteChars(subject, 1, 1);
    std::size_t close = subject.view().find(kTagMarker);
    // In 0xF8 0xF8 "CRA" 0xF8 the first marker goes alone and the second opens the tag on the next
    // pass.
    if (close == std::string_view::npos || close == 0) continue;
    std::string_view tag = subject.view().substr(0, close);
    if (tag == kSerialTag) {
      ++markers.serialTurns;
    } else {
      FieldText upper(tag);
      UpperCaseInPlace(upper.data(), upper.size());
      AppendFlagName(flagText, upper.view());
    }
    // tag is a view into subject, so this waits until the name is copied out; the extra one is the
    // closing marker.
    DeleteChars(subject, 1, close + 1);
  }
  return markers;
}

void AppendFlagName(FieldText& flagText, std::string_view name) {
  if (!flagText.empty() && flagText.back() != ' ') flagText.append(' ');
  flagText.append(name);
  flagText.append(' ');
}

void TurnSerialBack(FieldText& messageId) {
  std::size_t blank = messageId.view().find(' ');
  std::size_t keep = blank == std::string_view::npos ? 0 : blank + 1;
  std::uint32_t serial = 0;
  if (!ReadHexLong(messageId.view().substr(keep), serial)) return;
  // The lowest digit wraps round to the top: 12345678 becomes 81234567.
  serial = (serial >> 4) | (serial << 28);
  FieldText result(messageId.view().substr(0, keep));
  result.append(HexLong(serial).view());
  messageId = result;
}

bool TakeFlagName(std::string_view name, std::uint16_t bit, std::uint16_t& attribute, FieldText& flagText) {
  std::string_view flags = flagText.view();
  std::size_t at = flags.find(name);
  if (at == std::string_view::npos) return false;
  bool wordStart = at == 0 || flags[at - 1] == ' ';
  std::size_t end = at + name.size();
  bool wordEnd = end == flags.size() || flags[end] == ' ';
  if (!wordStart || !wordEnd) return false;
  // DeleteChars counts from 1 but at from 0, so passing at begins on the blank before the name: in
  // "PVT CRA " CRA has at 4, and deleting four characters leaves "PVT ".
  attribute = static_cast<std::uint16_t>(attribute | bit);
  // The blank in front goes with the name; a name at the very start has none.
  if (at == 0) DeleteChars(flagText, 1, name.size());
  else DeleteChars(flagText, at, name.size() + 1);
  return true;
}

void TakeAllFlagNames(std::uint16_t& attribute, FieldText& flagText) {
  struct FlagName {
    std::string_view name;
    std::uint16_t bit;
  };
  static constexpr std::array<FlagName, 14> kNames = {{
      {"PVT", attribute_bit::PVT},
      {"CRA", attribute_bit::CRA},
      {"RCV", attribute_bit::RCV},
      {"SNT", attribute_bit::SNT},
      {"FIL", attribute_bit::FIL},
      {"TRS", attribute_bit::TRS},
      {"ORP", attribute_bit::ORP},
      {"LOC", attribute_bit::LOC},
      {"HLD", attribute_bit::HLD},
      {"FRQ", attribute_bit::FRQ},
      {"RRQ", attribute_bit::RRQ},
      {"RRC", attribute_bit::RRC},
      {"ARQ", attribute_bit::ARQ},
      {"URQ", attribute_bit::URQ},
  }};
  // Most mails carry no flag name at all: nothing of three letters to find.
  if (flagText.size() < 3) return;
  for (const FlagName& flag : kNames) TakeFlagName(flag.name, flag.bit, attribute, flagText);
}

}  // namespace quenlix

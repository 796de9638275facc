#include "zc_to_fido/message_names.h"

#include <cstdint>

namespace quenlix {

namespace {

// A UTF-8 character is at most four bytes: a lead byte and up to three
// continuation bytes (10xxxxxx).
constexpr std::size_t kLongestUtf8Tail = 3;

bool IsContinuationByte(char byte) { return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string_view CutToField(std::string_view text, std::size_t limit, bool utf8) {
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  if (utf8) {
    // Back to the lead byte of the character the limit splits; more
    // continuation bytes than a character has are no character, and the
    // limit stands.
    std::size_t back = 0;
    while (back <= kLongestUtf8Tail && back < cut && IsContinuationByte(text[cut - back])) ++back;
    if (back <= kLongestUtf8Tail && !IsContinuationByte(text[cut - back])) cut -= back;
  }
  return text.substr(0, cut);
}

CutNames CutMessageNames(std::string_view to, std::string_view from, std::string_view subject, bool utf8) {
  CutNames cut;
  to = CutToField(to, kNameFieldBytes, utf8);
  from = CutToField(from, kNameFieldBytes, utf8);
  std::string_view cutSubject = CutToField(subject, kSubjectFieldBytes, utf8);
  cut.subjectCut = cutSubject.size() < subject.size();
  subject = cutSubject;
  constexpr std::size_t kRoom = LineText::capacity - 2;
  if (to.size() > kRoom) to = to.substr(0, kRoom);
  if (from.size() > kRoom - to.size()) from = from.substr(0, kRoom - to.size());
  if (subject.size() > kRoom - to.size() - from.size()) {
    subject = subject.substr(0, kRoom - to.size() - from.size());
  }
  cut.to = to;
  cut.from = from;
  cut.subject = subject;
  return cut;
}

MessageNames JoinMessageNames(std::string_view to, std::string_view from, std::string_view subject, bool utf8) {
  const CutNames cut = CutMessageNames(to, from, subject, utf8);
  MessageNames names;
  names.subjectCut = cut.subjectCut;
  names.joined = cut.to;
  names.joined.append('\0');
  names.joined.append(cut.from);
  names.joined.append('\0');
  names.joined.append(cut.subject);
  return names;
}

}  // namespace quenlix

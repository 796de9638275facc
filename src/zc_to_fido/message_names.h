// The to-name, the from-name and the subject of a packed message made from
// a ZConnect mail.
//
// A packed message carries them as three zero-terminated texts, but a
// tosser stores them in the fixed fields of a stored message: 36 bytes for
// each name and 72 for the subject, the zero byte included. A longer text
// makes today's tossers throw the whole packet away (and every mail in it),
// so each text is cut to its field; a subject that loses its end is kept
// whole in the text of the message (see WholeSubjectLine in control_lines).
#pragma once

#include <cstddef>
#include <string_view>

#include "base/byte_constants.h"
#include "base/text.h"

namespace quenlix {

// The first bytes of text, at most limit of them. In a UTF-8 text the cut
// never falls inside a character: the bytes of a character that would not
// fit whole go with it. Any other text is one byte a character (code page
// 437 or the set the mail declares).
std::string_view CutToField(std::string_view text, std::size_t limit, bool utf8);

// The three texts cut to their fields and to the room of one 255-byte
// line, as JoinMessageNames joins them; for a writer that puts them in
// place itself.
struct CutNames {
  std::string_view to;
  std::string_view from;
  std::string_view subject;
  bool subjectCut = false;  // the subject lost its end to its field
};
CutNames CutMessageNames(std::string_view to, std::string_view from, std::string_view subject, bool utf8);

struct MessageNames {
  // to-name, zero byte, from-name, zero byte, subject; at most 255 bytes
  LineText joined;
  bool subjectCut = false;  // the subject lost its end to its field
};

// The three texts cut to their fields and joined. Should the join still
// exceed 255 bytes, it loses its end, but the two zero bytes between the
// texts always stay: without them a mailer would read the control lines as
// the subject.
MessageNames JoinMessageNames(std::string_view to, std::string_view from, std::string_view subject, bool utf8);

}  // namespace quenlix

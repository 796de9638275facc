// Message checks and fault marking of the Fido-to-ZConnect direction.
//
// A message from the wild is never refused: every fault becomes an error
// text (for the ERR line) or a keyword (a Stichwort line), recorded with
// RecordError / RecordKeyword, and the MARKERROR pattern decides which kinds
// make the message faulty. A faulty message keeps its whole text in the body
// and gets no F-Kludge, F-SeenBy or F-Via lines, so that nothing of it is
// lost.
#pragma once

#include <string_view>

#include "base/run_log.h"
#include "base/text.h"
#include "config/settings.h"
#include "fido_to_zc/message_fields.h"

namespace quenlix {

// Removes the separator behind the last error (", ", or " ," of
// "Falsche Adresse ,") when the list is longer than 2 bytes.
void CloseErrorText(LineText& errorText);

// The keywords as one run-log text: the leading CR dropped, every further
// CR written as ", ". Empty for an empty list.
LineText KeywordLineText(std::string_view keywordText);

// The checks that need the finished sender, receiver and route, in their
// fixed order (crash, origin, lengths, message ID, address, missing fields,
// kludge count). An echomail whose origin is missing or wrong takes its
// sender address from the message ID. Then, when anything was recorded:
// the error list loses its last separator, the message is described in the
// run log at LOG ALL, and a faulty message gets every line back into the
// body (bodyLength summed anew) unless MARKERROR position 8 takes marking's
// effect away, in which case faulty is cleared.
void CheckMessage(const Settings& settings, RunLog& log, MessageFields& fields, MessageLines& lines);

}  // namespace quenlix

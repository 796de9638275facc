#include "zc_to_fido/zconnect_message_converter.h"

#include "packet/input_reader.h"
#include "run/run.h"
#include "zc_to_fido/buffer_conversion.h"

namespace quenlix {

// PLACEHOLDER until the real converter lands: converts nothing. It only
// steps over the body (LEN bytes behind the LF) so that the buffer run can
// go on to the next header, and reports the message as done.
bool ConvertZConnectMessage(Run& run, BufferConversion&, HeaderLineTable& table) {
  std::int32_t length = 0;
  for (std::size_t i = 0; i < table.count(); ++i) {
    std::string_view line = table.line(i).view();
    if (line.size() > 5 && (line[0] == 'L' || line[0] == 'l') && (line[1] == 'E' || line[1] == 'e') &&
        (line[2] == 'N' || line[2] == 'n') && line[3] == ':') {
      length = 0;
      for (char c : line.substr(5)) {
        if (c < '0' || c > '9' || length > 100000000) break;
        length = length * 10 + (c - '0');
      }
    }
  }
  if (length <= 0) return true;
  InputBlock& input = run.input;
  for (std::int64_t n = std::int64_t{length} + 1; n > 0 && input.position < input.count; --n) {
    ++input.position;
    AdvanceInput(input, input.position);
  }
  return true;
}

}  // namespace quenlix

#include "formats/zconnect_reader.h"

#include "base/byte_constants.h"
#include "base/byte_scan.h"
#include "base/text_number.h"
#include "base/text_utils.h"
#include "formats/input_reader.h"

namespace quenlix {

namespace {

// The bytes of a header with a rule of their own: NUL, LF and CR.
constexpr StopBytes kHeaderStops{0, kLf, kCr};

}  // namespace

HeaderRead ReadHeaderLines(InputBlock& input, HeaderLineTable& table) {
  // Each line is built in the table's next entry.
  LineText* line = &table.slot();
  while (input.position < input.count) {
    // The ordinary bytes up to the next CR, LF or NUL go to the line at once.
    const std::uint8_t* bytes = input.buffer.data() + input.position;
    std::size_t plain = FindStopByte(bytes, input.count - input.position, kHeaderStops);
    line->append(std::string_view(reinterpret_cast<const char*>(bytes), plain));
    input.position += static_cast<std::uint32_t>(plain);
    AdvanceInput(input, input.position);
    if (input.position >= input.count) continue;
    std::uint8_t byte = input.buffer[input.position];
    ++input.position;
    AdvanceInput(input, input.position);
    if (byte == kCr) {
      if (!line->empty()) {
        if (!table.addSlot()) return HeaderRead::tooLong;
        line = &table.slot();
        // The LF of the CR LF goes without another turn of the loop.
        if (input.position < input.count && input.buffer[input.position] == kLf) {
          ++input.position;
          AdvanceInput(input, input.position);
        }
      } else if (table.count() > 0) {
        return HeaderRead::complete;
      }
      continue;
    }
    if (byte == kLf) continue;
    // A NUL would end the line's text in the table and in every C-string
    // consumer behind it; the host's own reader shows it as 0x14.
    if (byte == 0) byte = 0x14;
    line->append(static_cast<char>(byte));
  }
  return table.count() > 0 || !line->empty() ? HeaderRead::cutOff : HeaderRead::endOfInput;
}

bool SplitHeaderLine(std::string_view line, LineText& name, std::string_view& value) {
  std::size_t colon = FindChar(line, ':');
  if (colon == std::string_view::npos) return false;
  name = line.substr(0, colon);
  UpperCaseInPlace(name.data(), name.size());
  value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string_view();
  return true;
}

std::int32_t HeaderBodyLength(const HeaderLineTable& table) {
  std::int32_t length = 0;
  LineText name;
  std::string_view value;
  for (std::size_t i = 0; i < table.count(); ++i) {
    std::string_view line = table.line(i).view();
    // The name LEN puts its colon at index 3; no other line need be split.
    if (line.size() < 4 || line[3] != ':') continue;
    if (SplitHeaderLine(line, name, value) && name == "LEN") ReadTextNumber(value, length);
  }
  return length;
}

std::uint64_t BodyBytesFromHere(const InputBlock& input, std::int32_t bodyLength) {
  if (bodyLength <= 0) return 0;
  const bool lineFeed = input.position < input.count && input.buffer[input.position] == kLf;
  return static_cast<std::uint64_t>(bodyLength) + (lineFeed ? 1 : 0);
}

bool IsReceiverName(std::string_view upperName) { return upperName == "EMP" || upperName == "E\xFCP"; }

}  // namespace quenlix

#include "app/show_buffer.h"

#include <string>

#include "app/show_listing.h"
#include "base/byte_constants.h"
#include "base/text_number.h"
#include "formats/input_reader.h"
#include "formats/zconnect_reader.h"
#include "platform/console.h"

namespace quenlix {

namespace {

// Empty lines before a header are skipped by the header reader too; passed
// over here, the message's offset is that of its first header line.
void SkipLineEnds(InputBlock& input) {
  while (input.position < input.count && (input.buffer[input.position] == kCr || input.buffer[input.position] == kLf)) {
    ++input.position;
    AdvanceInput(input, input.position);
  }
}

// The body length as the converter takes it: the last LEN line whose value
// is a number; 0 without one.
struct BodyLength {
  std::int32_t bytes = 0;
  bool lenLine = false;
};

// The number (from 1) of the first line without a colon, or 0 when every
// line has one; the length from the LEN lines.
std::size_t ReadLengthAndFindFault(const HeaderLineTable& table, BodyLength& length) {
  for (std::size_t i = 0; i < table.count(); ++i) {
    LineText name;
    std::string_view value;
    if (!SplitHeaderLine(table.line(i).view(), name, value)) return i + 1;
    if (name == "LEN") {
      length.lenLine = true;
      ReadTextNumber(value, length.bytes);
    }
  }
  return 0;
}

// Passes over the body as the converter reads it: the LF of the empty
// line's CR LF first, then the LEN bytes. Returns the body bytes that were
// there.
std::uint64_t SkipBody(InputBlock& input, std::int32_t length) {
  if (length <= 0) return 0;
  const bool lf = input.position < input.count && input.buffer[input.position] == kLf;
  std::uint64_t toRead = static_cast<std::uint64_t>(length) + (lf ? 1 : 0);
  std::uint64_t read = 0;
  while (toRead > 0 && input.position < input.count) {
    std::uint64_t span = input.count - input.position;
    if (span > toRead) span = toRead;
    input.position += static_cast<std::uint32_t>(span);
    toRead -= span;
    read += span;
    AdvanceInput(input, input.position);
  }
  return lf && read > 0 ? read - 1 : read;
}

void ShowHeaderLines(const HeaderLineTable& table) {
  for (std::size_t i = 0; i < table.count(); ++i) ShowField("Header:", table.line(i).view());
}

// The line a header cut off at the end of the file was gathering.
void ShowUnfinishedLine(const HeaderLineTable& table) {
  if (table.count() < table.lines.size() && !table.lines[table.count()].empty()) {
    ShowField("Header:", table.lines[table.count()].view());
  }
}

// Lists the message whose header begins at input's position. Returns false
// when the listing ends with it (its last line written).
bool ShowMessage(InputBlock& input, HeaderLineTable& table, std::size_t number) {
  platform::ConsoleLine("Message " + DecimalText(number) + " at offset " + DecimalText(InputOffset(input)));
  table.clear();
  const HeaderRead result = ReadHeaderLines(input, table);
  if (result == HeaderRead::tooLong) {
    ShowDamageLine("Faulty buffer: message " + DecimalText(number) + " has more than " + DecimalText(kHeaderLineLimit) +
                   " header lines");
    return false;
  }
  ShowHeaderLines(table);
  // Line ends are skipped before a message, so a buffer that ends here ends
  // inside the header either way.
  if (result == HeaderRead::cutOff || result == HeaderRead::endOfInput) {
    ShowUnfinishedLine(table);
    ShowDamageLine("Buffer cut off at offset " + DecimalText(InputOffset(input)) + " in the header" +
                   OfMessage(number));
    return false;
  }
  BodyLength length;
  if (std::size_t fault = ReadLengthAndFindFault(table, length); fault != 0) {
    ShowDamageLine("Faulty buffer: header line " + DecimalText(fault) + OfMessage(number) + " has no colon");
    return false;
  }
  const std::uint64_t body = SkipBody(input, length.bytes);
  const std::uint64_t expected = length.bytes > 0 ? static_cast<std::uint64_t>(length.bytes) : 0;
  if (!length.lenLine) {
    ShowField("Body:", "0 bytes, no LEN line");
  } else if (body == expected) {
    ShowField("Body:", DecimalText(body) + " bytes");
  } else {
    ShowField("Body:", DecimalText(body) + " of " + DecimalText(expected) + " bytes");
    ShowDamageLine("Buffer cut off at offset " + DecimalText(InputOffset(input)) + " in the body" + OfMessage(number));
    return false;
  }
  return true;
}

}  // namespace

int ShowBuffer(InputBlock& input, HeaderLineTable& table, std::string_view path, std::uint64_t size) {
  platform::ConsoleLine(VisibleText(path) + ": ZConnect buffer, " + DecimalText(size) + " bytes");
  std::size_t number = 0;
  for (;;) {
    SkipLineEnds(input);
    if (input.position >= input.count) {
      platform::ConsoleLine("End of buffer at offset " + DecimalText(InputOffset(input)));
      break;
    }
    if (!ShowMessage(input, table, ++number)) break;
  }
  return input.readError;
}

}  // namespace quenlix

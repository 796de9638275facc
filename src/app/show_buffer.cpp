#include "app/show_buffer.h"

#include <string>

#include "app/show_listing.h"
#include "base/byte_constants.h"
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

// The number (from 1) of the first line without a colon, or 0 when every
// line has one; lenLine tells whether a LEN line gives the body length (the
// table has noted its value as the converter takes it).
std::size_t FindFaultAndLenLine(const HeaderLineTable& table, bool& lenLine) {
  for (std::size_t i = 0; i < table.count(); ++i) {
    LineText name;
    std::string_view value;
    if (!SplitHeaderLine(table.line(i).view(), name, value)) return i + 1;
    if (name == "LEN") lenLine = true;
  }
  return 0;
}

// Passes over the body as the converter reads it: the LF of the empty
// line's CR LF first, then the LEN bytes. Returns the body bytes that were
// there.
std::uint64_t SkipBody(InputBlock& input, std::int32_t length) {
  std::uint64_t toRead = BodyBytesFromHere(input, length);
  const std::uint64_t lineFeed = toRead > 0 ? toRead - static_cast<std::uint64_t>(length) : 0;
  std::uint64_t read = 0;
  while (toRead > 0 && input.position < input.count) {
    std::uint64_t span = input.count - input.position;
    if (span > toRead) span = toRead;
    input.position += static_cast<std::uint32_t>(span);
    toRead -= span;
    read += span;
    AdvanceInput(input, input.position);
  }
  return read > lineFeed ? read - lineFeed : 0;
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
  bool lenLine = false;
  if (std::size_t fault = FindFaultAndLenLine(table, lenLine); fault != 0) {
    ShowDamageLine("Faulty buffer: header line " + DecimalText(fault) + OfMessage(number) + " has no colon");
    return false;
  }
  const std::int32_t length = HeaderBodyLength(table);
  const std::uint64_t body = SkipBody(input, length);
  const std::uint64_t expected = length > 0 ? static_cast<std::uint64_t>(length) : 0;
  if (!lenLine) {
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

// Reading the ZConnect buffer format: the header lines of a message and the
// split of a line into name and value.
//
// A buffer is a plain sequence of messages with no file header and no end
// marker:  header line CR LF ... CR LF (empty line)  body of LEN bytes.
// A header line is  name ":" " " value ; the name is everything before the
// first colon and is compared without regard to case.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "formats/header_line_table.h"
#include "formats/input_block.h"

namespace quenlix {
enum class HeaderRead {
  complete,    // an empty line ended a header of at least one line
  endOfInput,  // the buffer ended with nothing but line ends since the last body
  cutOff,      // the buffer ended inside a header: a mail without its empty line
  tooLong,     // the header holds more than kHeaderLineLimit lines
};

// Reads header lines from input.position on into table (which the caller
// has emptied), advancing through the input blocks byte by byte: a NUL is
// taken as 0x14, LF is ignored, a line keeps its first 255 bytes (the rest
// of it is dropped), empty lines before the first stored line are skipped.
// On complete, position stands on the byte behind the CR of the empty line.
// A buffer that ends after at least one byte of a header line (stored or
// still being gathered) gives cutOff: a header written with LF alone is one
// such line, since LF is ignored and no CR ends it.
HeaderRead ReadHeaderLines(InputBlock& input, HeaderLineTable& table);

// Splits a header line: name = the text before the first colon, upper-cased;
// value = the text from the second character behind the colon on (the blank
// of the written form is skipped unseen; empty when the line ends earlier).
// Returns false for a line without a colon: the buffer is faulty.
bool SplitHeaderLine(std::string_view line, LineText& name, std::string_view& value);

// The value of a header line whose first colon stands at colon: the text
// from the second character behind it on, empty when the line ends earlier.
inline std::string_view HeaderLineValue(std::string_view line, std::size_t colon) {
  return colon + 2 <= line.size() ? line.substr(colon + 2) : std::string_view();
}

// The body length a header gives, for the buffer run's check and the
// converter's copy alike: the number of its last LEN line (a LEN line that
// is no number leaves the value before it), 0 without one. Lines without a
// colon are passed over. The table noted it as the lines came in
// (TakeBodyLengthLine), so this looks at no line again.
std::int32_t HeaderBodyLength(const HeaderLineTable& table);

// The bytes from where ReadHeaderLines left the input on complete to the end
// of a body of bodyLength bytes (none when bodyLength is not positive): the
// LF behind the CR of the empty line comes first; a buffer that ends its
// header lines with CR alone has none, and its body starts at once.
std::uint64_t BodyBytesFromHere(const InputBlock& input, std::int32_t bodyLength);

// EMP, or its handled form with the marker as second character, in any
// case.
bool IsReceiverName(std::string_view name);

}  // namespace quenlix

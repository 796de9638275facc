/*
 * Appends CR-ended lines to the message buffer, emptying it through the spill callback when a line
 * would not fit.
 */
#include "zc_to_fido/message_writer.h"

#include "base/byte_constants.h"
#include "base/text.h"

namespace quenlix {

bool SpillForRoom(MessageWriter& out, std::size_t size) {
  if (out.spill != nullptr && out.length > 0) {
    out.spill(out.context, out.bytes, out.length);
    out.length = 0;
    out.bytes[0] = 0;
  }
  // Checked again after a spill, since a request can exceed even the empty buffer.
  return out.length + size + 1 <= out.capacity;
}

bool AppendTextLine(MessageWriter& out, std::string_view text) { return AppendTextLine(out, {text}); }

bool AppendTextLine(MessageWriter& out, std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  if (size > LineText::capacity) size = LineText::capacity;
  if (!MakeRoom(out, size + 1)) return false;
  std::size_t room = size;
  for (std::string_view part : parts) {
    // Parts share one allowance: with 255 bytes, parts of 200 and 100 give 200 and 55.
    std::size_t n = part.size() < room ? part.size() : room;
    MoveBytes(out.bytes + out.length, part.data(), n);
    out.length += n;
    room -= n;
  }
  out.bytes[out.length++] = kCr;
  out.bytes[out.length] = 0;
  return true;
}

}  // namespace quenlix

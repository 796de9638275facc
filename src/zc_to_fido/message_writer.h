// The packed message as it is assembled in the message buffer, before its
// bytes go to the packet.
//
// The first part of a packed message (fixed part, names, subject, control
// lines) is built in the message buffer and written in one piece. A mail to
// a long list of receivers can carry more carbon-copy lines than the buffer
// holds; then the part assembled so far is handed to spill, which writes it
// to the packet, and assembly goes on at the start of the buffer. Nothing is
// ever written outside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "base/byte_constants.h"
#include "base/text.h"

namespace quenlix {

// The longest line text: that of a LineText.
inline constexpr std::size_t kLineTextCapacity = LineText::capacity;

struct MessageWriter {
  std::uint8_t* bytes = nullptr;
  std::size_t capacity = 0;  // bytes usable, the zero byte behind the text included
  std::size_t length = 0;    // bytes assembled; bytes[length] is kept 0
  // Takes bytes[0, size) away to the packet; may be null (then lines that do
  // not fit are dropped).
  void (*spill)(void* context, const std::uint8_t* bytes, std::size_t size) = nullptr;
  void* context = nullptr;
};

// Makes room for size more bytes and a zero byte: spills what is assembled
// when it would not fit (SpillForRoom, out of line). Returns false when
// there still is no room.
bool SpillForRoom(MessageWriter& out, std::size_t size);
inline bool MakeRoom(MessageWriter& out, std::size_t size) {
  return out.length + size + 1 <= out.capacity || SpillForRoom(out, size);
}

// Appends text, cut to 255 bytes, then CR (13), and keeps a zero byte behind
// the CR so that the text stays zero-terminated.
bool AppendTextLine(MessageWriter& out, std::string_view text);

// The same for the text made of parts, joined in place without a copy in
// between: the whole is cut to 255 bytes.
bool AppendTextLine(MessageWriter& out, std::initializer_list<std::string_view> parts);

// AppendTextLine of the parts, inlined for the control lines of every
// packed message: a line that fits the buffer as it is and needs no cut
// takes one check of the room, and each part goes in by its own copy, fixed
// in size for a literal. Every other line takes the general way.
template <typename... Parts>
inline bool AppendLineParts(MessageWriter& out, Parts... parts) {
  const std::string_view views[] = {std::string_view(parts)...};
  std::size_t size = 0;
  for (std::string_view part : views) size += part.size();
  // The line, its CR and the zero byte behind it.
  if (size > kLineTextCapacity || out.length + size + 2 > out.capacity) {
    return AppendTextLine(out, {std::string_view(parts)...});
  }
  std::uint8_t* at = out.bytes + out.length;
  for (std::string_view part : views) {
    MoveBytes(at, part.data(), part.size());
    at += part.size();
  }
  at[0] = kCr;
  at[1] = 0;
  out.length += size + 1;
  return true;
}

}  // namespace quenlix

#include "zc_to_fido/message_writer.h"

#include <cstring>

namespace quenlix {

bool MakeRoom(MessageWriter& out, std::size_t size) {
  if (out.length + size + 1 <= out.capacity) return true;
  if (out.spill != nullptr && out.length > 0) {
    out.spill(out.context, out.bytes, out.length);
    out.length = 0;
    out.bytes[0] = 0;
  }
  return out.length + size + 1 <= out.capacity;
}

bool AppendBytes(MessageWriter& out, std::string_view bytes) {
  if (!MakeRoom(out, bytes.size())) return false;
  if (!bytes.empty()) std::memcpy(out.bytes + out.length, bytes.data(), bytes.size());
  out.length += bytes.size();
  out.bytes[out.length] = 0;
  return true;
}

bool AppendTextLine(MessageWriter& out, std::string_view text) {
  if (text.size() > 255) text = text.substr(0, 255);
  if (!MakeRoom(out, text.size() + 1)) return false;
  if (!text.empty()) std::memcpy(out.bytes + out.length, text.data(), text.size());
  out.length += text.size();
  out.bytes[out.length++] = 13;
  out.bytes[out.length] = 0;
  return true;
}

}  // namespace quenlix

/*
 * Walks a packet from front to back with one offset, at, and stops at the first fault. After the
 * header check, each round of the loop reads a type word: 0 ends the packet, 2 starts a message
 * whose fixed part is read by offset and whose four texts are taken one after another. Every
 * length is checked before the bytes behind it are read.
 */
#include "support/packet_reader.h"

#include <cstdint>

namespace quenlix::test {

namespace {

constexpr std::size_t kHeaderSize = 58;
constexpr std::size_t kPacketTypeOffset = 18;
constexpr std::size_t kFixedSize = 14;
constexpr std::size_t kDateTimeSize = 20;

// The casts to unsigned bytes matter where char is signed: 0xE9 would otherwise spread ones into
// the high byte. The caller makes sure that two bytes are there.
std::uint16_t WordAt(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1])
                                                                               << 8);
}

// The zero-terminated text at at; false when the file ends before its zero.
bool TakeText(const std::string& bytes, std::size_t& at, std::string& text) {
  // On failure at stays where it was, so the fault names the start of the unended text.
  std::size_t zero = bytes.find('\0', at);
  if (zero == std::string::npos) return false;
  text = bytes.substr(at, zero - at);
  at = zero + 1;
  return true;
}

}  // namespace

ReadPacket ReadPacketStrictly(const std::string& bytes) {
  ReadPacket packet;
  // Messages read before the fault stay in the result; only ok tells whether the whole packet was
  // sound.
  auto fail = [&packet](const std::string& what, std::size_t at) {
    packet.fault = what + " at offset " + std::to_string(at);
    return packet;
  };
  if (bytes.size() < kHeaderSize + 2) return fail("packet shorter than header and end marker", 0);
  if (WordAt(bytes, kPacketTypeOffset) != 2) return fail("packet type not 2", kPacketTypeOffset);
  std::size_t at = kHeaderSize;
  for (;;) {
    // The subtraction is unsigned but cannot wrap: at starts within the checked size and moves at
    // most one past a zero that was found.
    if (bytes.size() - at < 2) return fail("no end marker", at);
    const std::uint16_t type = WordAt(bytes, at);
    if (type == 0) {
      if (at + 2 != bytes.size()) return fail("bytes behind the end marker", at + 2);
      packet.ok = true;
      return packet;
    }
    if (type != 2) return fail("message type " + std::to_string(type), at);
    // These 34 bytes cover all fixed words and the dateTime with its zero, so the reads down to
    // the dateTime check need no test of their own.
    if (bytes.size() - at < kFixedSize + kDateTimeSize) return fail("fixed part cut off", at);
    PackedMessageValues m;
    m.messageType = type;
    m.origNode = WordAt(bytes, at + 2);
    m.destNode = WordAt(bytes, at + 4);
    m.origNet = WordAt(bytes, at + 6);
    m.destNet = WordAt(bytes, at + 8);
    m.attribute = WordAt(bytes, at + 10);
    m.cost = WordAt(bytes, at + 12);
    const std::size_t date = at + kFixedSize;
    m.dateTime = bytes.substr(date, kDateTimeSize - 1);
    if (m.dateTime.find('\0') != std::string::npos || bytes[date + kDateTimeSize - 1] != '\0') {
      return fail("dateTime not 19 characters and a zero byte", date);
    }
    at = date + kDateTimeSize;
    if (!TakeText(bytes, at, m.toUserName)) return fail("to-name without its zero byte", at);
    if (!TakeText(bytes, at, m.fromUserName)) return fail("sender's name without its zero byte", at);
    if (!TakeText(bytes, at, m.subject)) return fail("subject without its zero byte", at);
    if (!TakeText(bytes, at, m.text)) return fail("text without its zero byte", at);
    packet.messages.push_back(m);
  }
}

}  // namespace quenlix::test

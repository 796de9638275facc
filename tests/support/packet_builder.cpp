/*
 * Turns plain value structs into the bytes of a FidoNet packet. The header is written by fixed
 * offset into a zeroed buffer, while messages are appended field by field, so their length follows
 * from their texts. BuildPacket joins both and closes with the end marker; the parts can also be
 * built alone, as they share no state.
 */
#include "support/packet_builder.h"

#include <utility>

namespace quenlix::test {

namespace {

// Writes exactly width bytes: a longer text is cut, a shorter one zero padded. "abc" at width 8
// gives three letters and five zeros; eight letters leave no closing zero.
void PutTextAt(std::string& bytes, std::size_t offset, std::string_view text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    PutByteAt(bytes, offset + i, i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
  }
}

void AppendCString(std::string& bytes, std::string_view text) {
  bytes += text;
  bytes += '\0';
}

std::uint16_t W(int value) { return static_cast<std::uint16_t>(value & 0xFFFF); }

}  // namespace

PackedMessageValues PointRunMessage(std::uint16_t attribute, std::string toUserName, std::string fromUserName,
                                    std::string subject, std::string text) {
  PackedMessageValues m;
  m.origNode = 5, m.destNode = 5, m.origNet = 240, m.destNet = 240;
  m.attribute = attribute;
  m.dateTime = "24 Dec 97  18:30:00";
  m.toUserName = std::move(toUserName);
  m.fromUserName = std::move(fromUserName);
  m.subject = std::move(subject);
  m.text = std::move(text);
  return m;
}

std::string BuildPacketHeader(const PacketHeaderValues& v) {
  std::string h(58, '\0');
  PutWordAt(h, 0, v.orig.node);
  PutWordAt(h, 2, v.dest.node);
  PutWordAt(h, 18, v.packetVersion);
  PutWordAt(h, 20, v.orig.net);
  PutWordAt(h, 22, v.dest.net);
  PutByteAt(h, 24, static_cast<std::uint8_t>(v.productCode & 0xFF));
  PutByteAt(h, 25, v.revisionMajor);
  PutTextAt(h, 26, v.password, 8);
  PutTextAt(h, 54, v.productData, 4);

  // The 2.2 layout puts the points at 4 and 6, where the others keep year and month, and its
  // domains cover 38 to 53, so it must return before the writes below.
  if (v.kind == HeaderKind::TwoTwo) {
    PutWordAt(h, 4, v.orig.point);
    PutWordAt(h, 6, v.dest.point);
    PutWordAt(h, 16, 2);  // subVersion
    PutWordAt(h, 34, v.orig.zone);
    PutWordAt(h, 36, v.dest.zone);
    PutTextAt(h, 38, v.origDomain, 8);
    PutTextAt(h, 46, v.destDomain, 8);
    return h;
  }

  PutWordAt(h, 4, W(v.year));
  // January goes out as 0; a month of 0 would become -1, which W turns into 0xFFFF.
  PutWordAt(h, 6, W(v.month - 1));
  PutWordAt(h, 8, W(v.day));
  PutWordAt(h, 10, W(v.hour));
  PutWordAt(h, 12, W(v.minute));
  PutWordAt(h, 14, W(v.second));
  PutWordAt(h, 16, v.baud);
  PutByteAt(h, 42, static_cast<std::uint8_t>(v.productCode >> 8));
  PutByteAt(h, 43, v.revisionMinor);
  const bool zones = v.kind == HeaderKind::TwoPlus || v.stoneAgeWithZones;
  PutWordAt(h, 38, v.auxNet);
  if (v.kind == HeaderKind::TwoPlus) {
    PutWordAt(h, 40, v.capabilityCopy);
    PutWordAt(h, 44, v.capabilityWord);
  }
  // Zones are written twice, at 34/36 and again at 46/48, the points only once.
  if (zones) {
    PutWordAt(h, 34, v.orig.zone);
    PutWordAt(h, 36, v.dest.zone);
    PutWordAt(h, 46, v.orig.zone);
    PutWordAt(h, 48, v.dest.zone);
    PutWordAt(h, 50, v.orig.point);
    PutWordAt(h, 52, v.dest.point);
  }
  return h;
}

std::string BuildPackedMessage(const PackedMessageValues& v) {
  std::string m;
  AppendWord(m, v.messageType);
  AppendWord(m, v.origNode);
  AppendWord(m, v.destNode);
  AppendWord(m, v.origNet);
  AppendWord(m, v.destNet);
  AppendWord(m, v.attribute);
  AppendWord(m, v.cost);
  AppendCString(m, v.dateTime);
  AppendCString(m, v.toUserName);
  AppendCString(m, v.fromUserName);
  AppendCString(m, v.subject);
  AppendCString(m, v.text);
  return m;
}

std::string BuildPacket(const PacketHeaderValues& header, const std::vector<PackedMessageValues>& messages) {
  std::string bytes = BuildPacketHeader(header);
  for (const PackedMessageValues& message : messages) bytes += BuildPackedMessage(message);
  // The length is given because a literal of zero bytes would end at its first one and append
  // nothing.
  bytes += std::string(2, '\0');
  return bytes;
}

std::string Kludge(std::string_view body) {
  std::string line = "\x01";
  line += body;
  line += '\r';
  return line;
}

}  // namespace quenlix::test

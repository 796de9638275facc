/*
 * Decides which view of the raw header applies and reads fields that depend on it. The kind from
 * ClassifyPacketHeader is what ProductCode expects. CompleteTwoPlusZones suits only the 2+ view,
 * since its zone copies overlap destDomain in a 2.2 header.
 */
#include "formats/packet_header.h"

namespace quenlix {

PacketKind ClassifyPacketHeader(const PacketHeader& header) {
  // This test goes first because in a 2.2 header both capability words are bytes of origDomain.
  if (SubVersion(header) == 2) return PacketKind::Type22;
  const std::uint16_t capability = CapabilityWord(header);
  const std::uint16_t copy = CapabilityCopy(header);
  // The copy stands byte-swapped so that a StoneAge tosser, which leaves
  // both words at random, is unlikely to pass for a 2+ one.
  const std::uint16_t swapped = static_cast<std::uint16_t>((copy >> 8) | ((copy & 0xFF) << 8));
  // Two zero words match each other, so the bit test is what rejects them.
  if ((capability & 0x0001) != 0 && swapped == capability) return PacketKind::Type2Plus;
  return PacketKind::StoneAge;
}

void CompleteTwoPlusZones(PacketHeader& header) {
  if (OrigZone(header) == 0) header.setWord(packet_offset::origZone, OrigZoneCopy(header));
  if (DestZone(header) == 0) header.setWord(packet_offset::destZone, DestZoneCopy(header));
}

std::uint16_t ProductCode(const PacketHeader& header, PacketKind kind) {
  const std::uint16_t low = header.bytes[packet_offset::productCodeLow];
  if (kind == PacketKind::Type22) return low;
  return static_cast<std::uint16_t>((header.bytes[packet_offset::productCodeHigh] << 8) | low);
}

std::string_view DomainText(const PacketHeader& header, std::size_t offset) {
  const char* text = reinterpret_cast<const char*>(header.bytes.data() + offset);
  std::size_t length = 0;
  while (length < 8 && text[length] != '\0') ++length;
  // The view points into header.bytes and is valid only as long as the header.
  return std::string_view(text, length);
}

}  // namespace quenlix

// The 58-byte packet header, held as raw bytes and read through named
// accessors in its two views (type 2 / 2+ and type 2.2).
//
// Offset  Width  Type 2 / 2+          Type 2.2
//   0     word   origNode             origNode
//   2     word   destNode             destNode
//   4     word   year                 origPoint22
//   6     word   month (0 = January)  destPoint22
//   8     word   day                  reserved (8 bytes)
//  10     word   hour
//  12     word   minute
//  14     word   second
//  16     word   baud                 subVersion (2 marks 2.2)
//  18     word   packetVersion (2)    packetVersion (2)
//  20     word   origNet              origNet
//  22     word   destNet              destNet
//  24     byte   productCodeLow       product code
//  25     byte   revisionMajor        revision
//  26     8      password (zero padded)
//  34     word   origZone             origZone
//  36     word   destZone             destZone
//  38     word   auxNet               origDomain (8 bytes)
//  40     word   capabilityCopy
//  42     byte   productCodeHigh
//  43     byte   revisionMinor
//  44     word   capabilityWord
//  46     word   origZoneCopy         destDomain (8 bytes)
//  48     word   destZoneCopy
//  50     word   origPoint
//  52     word   destPoint
//  54     4      productData          productData
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/little_endian.h"

namespace quenlix {

inline constexpr std::size_t kPacketHeaderSize = 58;
// The packetVersion of every packet type read and written here.
inline constexpr std::uint16_t kPacketVersion = 2;

struct PacketHeader {
  std::array<std::uint8_t, kPacketHeaderSize> bytes{};

  std::uint16_t word(std::size_t offset) const { return GetWord(bytes.data() + offset); }
  void setWord(std::size_t offset, std::uint16_t v) { PutWord(bytes.data() + offset, v); }
};

// Offsets of the header fields.
namespace packet_offset {
inline constexpr std::size_t origNode = 0;
inline constexpr std::size_t destNode = 2;
inline constexpr std::size_t year = 4;
inline constexpr std::size_t origPoint22 = 4;
inline constexpr std::size_t month = 6;
inline constexpr std::size_t destPoint22 = 6;
inline constexpr std::size_t day = 8;
inline constexpr std::size_t hour = 10;
inline constexpr std::size_t minute = 12;
inline constexpr std::size_t second = 14;
inline constexpr std::size_t baud = 16;
inline constexpr std::size_t subVersion = 16;
inline constexpr std::size_t packetVersion = 18;
inline constexpr std::size_t origNet = 20;
inline constexpr std::size_t destNet = 22;
inline constexpr std::size_t productCodeLow = 24;
inline constexpr std::size_t revisionMajor = 25;
inline constexpr std::size_t password = 26;
inline constexpr std::size_t origZone = 34;
inline constexpr std::size_t destZone = 36;
inline constexpr std::size_t auxNet = 38;
inline constexpr std::size_t origDomain = 38;
inline constexpr std::size_t capabilityCopy = 40;
inline constexpr std::size_t productCodeHigh = 42;
inline constexpr std::size_t revisionMinor = 43;
inline constexpr std::size_t capabilityWord = 44;
inline constexpr std::size_t origZoneCopy = 46;
inline constexpr std::size_t destDomain = 46;
inline constexpr std::size_t destZoneCopy = 48;
inline constexpr std::size_t origPoint = 50;
inline constexpr std::size_t destPoint = 52;
inline constexpr std::size_t productData = 54;
}  // namespace packet_offset

// How a header is read: its kind decides which words hold the points and how
// the product code and the revision are made up.
enum class PacketKind : std::uint8_t {
  Type22,     // subVersion 2: points at offsets 4 and 6, domains instead of the 2+ words
  Type2Plus,  // capability word bit 0, confirmed by its byte-swapped copy
  StoneAge,   // plain type 2: zones and points are completed from the command line
};

// subVersion 2 makes it 2.2 whatever else the header holds; otherwise bit 0
// of capabilityWord, confirmed by capabilityCopy with its bytes swapped,
// makes it 2+; everything else is StoneAge. packetVersion plays no part.
PacketKind ClassifyPacketHeader(const PacketHeader& header);

// Named accessors of the type 2 / 2+ view.
inline std::uint16_t OrigNode(const PacketHeader& h) { return h.word(packet_offset::origNode); }
inline std::uint16_t DestNode(const PacketHeader& h) { return h.word(packet_offset::destNode); }
inline std::uint16_t Year(const PacketHeader& h) { return h.word(packet_offset::year); }
inline std::uint16_t Month(const PacketHeader& h) { return h.word(packet_offset::month); }
inline std::uint16_t Day(const PacketHeader& h) { return h.word(packet_offset::day); }
inline std::uint16_t Hour(const PacketHeader& h) { return h.word(packet_offset::hour); }
inline std::uint16_t Minute(const PacketHeader& h) { return h.word(packet_offset::minute); }
inline std::uint16_t Second(const PacketHeader& h) { return h.word(packet_offset::second); }
inline std::uint16_t PacketVersion(const PacketHeader& h) { return h.word(packet_offset::packetVersion); }
inline std::uint16_t OrigNet(const PacketHeader& h) { return h.word(packet_offset::origNet); }
inline std::uint16_t DestNet(const PacketHeader& h) { return h.word(packet_offset::destNet); }
inline std::uint16_t OrigZone(const PacketHeader& h) { return h.word(packet_offset::origZone); }
inline std::uint16_t DestZone(const PacketHeader& h) { return h.word(packet_offset::destZone); }
inline std::uint16_t OrigZoneCopy(const PacketHeader& h) { return h.word(packet_offset::origZoneCopy); }
inline std::uint16_t DestZoneCopy(const PacketHeader& h) { return h.word(packet_offset::destZoneCopy); }
inline std::uint16_t AuxNet(const PacketHeader& h) { return h.word(packet_offset::auxNet); }
inline std::uint16_t CapabilityWord(const PacketHeader& h) { return h.word(packet_offset::capabilityWord); }
inline std::uint16_t CapabilityCopy(const PacketHeader& h) { return h.word(packet_offset::capabilityCopy); }
inline std::uint16_t OrigPoint(const PacketHeader& h) { return h.word(packet_offset::origPoint); }
inline std::uint16_t DestPoint(const PacketHeader& h) { return h.word(packet_offset::destPoint); }
inline std::uint8_t RevisionMajor(const PacketHeader& h) { return h.bytes[packet_offset::revisionMajor]; }
inline std::uint8_t RevisionMinor(const PacketHeader& h) { return h.bytes[packet_offset::revisionMinor]; }
// The type 2.2 view.
inline std::uint16_t SubVersion(const PacketHeader& h) { return h.word(packet_offset::subVersion); }
inline std::uint16_t OrigPoint22(const PacketHeader& h) { return h.word(packet_offset::origPoint22); }
inline std::uint16_t DestPoint22(const PacketHeader& h) { return h.word(packet_offset::destPoint22); }

// Completes the zones of a 2+ header: origZone and destZone, each where it
// is 0, take the value of their copy (origZoneCopy, destZoneCopy), since
// some tossers fill only the copies. A zone that is not 0 stays; nothing
// else changes.
void CompleteTwoPlusZones(PacketHeader& header);

// The product code as the kind reads it: productCodeHigh * 256 +
// productCodeLow for 2+ and StoneAge, productCodeLow alone for 2.2.
std::uint16_t ProductCode(const PacketHeader& header, PacketKind kind);

// The text of a domain field (offset origDomain or destDomain): the bytes up
// to the first zero byte, at most 8. Empty means the header gives no domain.
std::string_view DomainText(const PacketHeader& header, std::size_t offset);

}  // namespace quenlix

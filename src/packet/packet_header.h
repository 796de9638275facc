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

#include "packet/little_endian.h"

namespace quenlix {

inline constexpr std::size_t kPacketHeaderSize = 58;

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

}  // namespace quenlix

// The fixed part of a packed message and its attribute bits.
//
// Offset  Width  Field
//   0     word   messageType (2; 0 here ends the packet)
//   2     word   origNode
//   4     word   destNode
//   6     word   origNet
//   8     word   destNet
//  10     word   attribute
//  12     word   cost (written as 0)
//  14     20     dateTime, ending in a zero byte
// Then four zero-terminated texts: toUserName, fromUserName, subject, text.
// A line of the text that starts with kKludgeMark is control data (a
// kludge), not text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quenlix {

inline constexpr std::size_t kPackedMessageHeaderSize = 34;
// Bytes of the fixed part before dateTime (messageType .. cost).
inline constexpr std::size_t kPackedMessageFixedSize = 14;
// The type word of a message; 0 ends the packet.
inline constexpr std::uint16_t kMessageType = 2;
inline constexpr std::uint8_t kKludgeMark = 0x01;

namespace message_offset {
inline constexpr std::size_t messageType = 0;
inline constexpr std::size_t origNode = 2;
inline constexpr std::size_t destNode = 4;
inline constexpr std::size_t origNet = 6;
inline constexpr std::size_t destNet = 8;
inline constexpr std::size_t attribute = 10;
inline constexpr std::size_t cost = 12;
inline constexpr std::size_t dateTime = 14;
}  // namespace message_offset

// Attribute bits.
namespace attribute_bit {
inline constexpr std::uint16_t PVT = 0x0001;
inline constexpr std::uint16_t CRA = 0x0002;
inline constexpr std::uint16_t RCV = 0x0004;
inline constexpr std::uint16_t SNT = 0x0008;
inline constexpr std::uint16_t FIL = 0x0010;
inline constexpr std::uint16_t TRS = 0x0020;
inline constexpr std::uint16_t ORP = 0x0040;
inline constexpr std::uint16_t KS = 0x0080;
inline constexpr std::uint16_t LOC = 0x0100;
inline constexpr std::uint16_t HLD = 0x0200;
inline constexpr std::uint16_t FRQ = 0x0800;
inline constexpr std::uint16_t RRQ = 0x1000;
inline constexpr std::uint16_t RRC = 0x2000;
inline constexpr std::uint16_t ARQ = 0x4000;
inline constexpr std::uint16_t URQ = 0x8000;
}  // namespace attribute_bit

// The three-letter names the ZConnect side uses, by bit number 0..15; bit 10
// has no name.
inline constexpr std::array<std::string_view, 16> kAttributeNames = {
    "PVT", "CRA", "RCV", "SNT", "FIL", "TRS", "ORP", "K/S", "LOC", "HLD", "", "FRQ", "RRQ", "RRC", "ARQ", "URQ"};

// "Jan" .. "Dec" of the dateTime text.
inline constexpr std::array<std::string_view, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace quenlix

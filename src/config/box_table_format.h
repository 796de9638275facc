// The host's box table BOXEN.DB1: a 64-byte header, N+1 field descriptors of
// 32 bytes, then the records. All numbers little-endian.
//
//   header      0  4  signature "DB1" 0x1A
//               4  4  number of records
//              32  2  N, number of the last descriptor (low byte only)
//              34  2  record size
//   descriptor  0 16  field name: length byte, up to 15 characters
//              16  2  field width
//   record      0  1  status byte (1: deleted)
//               1 ..  the fields in descriptor order
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace quenlix {

inline constexpr std::size_t kBoxHeaderSize = 64;
inline constexpr std::size_t kBoxSignatureOffset = 0;
inline constexpr std::size_t kBoxRecordCountOffset = 4;
inline constexpr std::size_t kBoxLastFieldOffset = 32;
inline constexpr std::size_t kBoxRecordSizeOffset = 34;
inline constexpr std::size_t kBoxDescriptorSize = 32;
inline constexpr std::size_t kBoxDescriptorNameOffset = 0;
inline constexpr std::size_t kBoxDescriptorNameMax = 15;
inline constexpr std::size_t kBoxDescriptorWidthOffset = 16;
inline constexpr std::size_t kBoxMaxFields = 32;
inline constexpr std::uint8_t kBoxStatusDeleted = 1;
inline constexpr std::uint8_t kBoxNetTypeFido = 30;
inline constexpr std::uint8_t kBoxSignature[4] = {'D', 'B', '1', 0x1A};
// The error number of a table whose signature is wrong or whose header is cut.
inline constexpr int kBoxBadTable = 100;

struct BoxTableHeader {
  std::uint32_t recordCount = 0;
  std::size_t fieldCount = 0;  // N + 1, 1 to 256
  std::uint16_t recordSize = 0;
};

struct BoxField {
  Text<15> name;
  std::uint16_t width = 0;
  std::uint32_t start = 0;  // byte offset in the record
};

// The two fields the program reads, located in the record.
struct BoxTableLayout {
  std::uint16_t recordSize = 0;
  std::uint32_t boxNameStart = 0;
  std::uint16_t boxNameWidth = 0;
  std::uint32_t netTypeStart = 0;
};

// False when the signature is wrong.
bool ParseBoxHeader(const std::uint8_t (&bytes)[kBoxHeaderSize], BoxTableHeader& header);

// One descriptor; start is the running offset in the record (1 for field 0).
BoxField ParseBoxField(const std::uint8_t* descriptor, std::uint32_t start);

// Locates BOXNAME and NETZTYP (the last descriptor of each name counts).
// False when either is missing or does not lie inside the record, so that
// reading a record never reaches beyond it.
bool FindBoxLayout(const BoxField* fields, std::size_t count, std::uint16_t recordSize, BoxTableLayout& layout);

// The pattern a record gives: true for a FidoNet box (status not deleted,
// net type 30, name not beginning with "99:99"). record has layout.recordSize
// bytes.
bool BoxRecordPattern(const std::uint8_t* record, const BoxTableLayout& layout, Text<32>& pattern);

}  // namespace quenlix

// Packets for tests, written from readable values.
//
// The builder knows the byte layout on its own (it does not use the
// program's header accessors), so a test that reads a built packet through
// the program checks the program's offsets against an independent writer.
//
// Typical use:
//   PacketHeaderValues header;                 // a type 2+ header, 2:2480/5.1 -> 2:2480/5
//   PackedMessageValues mail;
//   mail.text = Kludge("MSGID: 2:2480/5.1 12345678") + "Hallo\r";
//   std::string bytes = BuildPacket(header, {mail});
//   env.writeFile("work/TEST.PKT", bytes);
// For byte surgery: PutWordAt(bytes, offset, value), or cut the string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/byte_writer.h"

namespace quenlix::test {

enum class HeaderKind { TwoPlus, StoneAge, TwoTwo };

struct AddressValues {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;
};

struct PacketHeaderValues {
  HeaderKind kind = HeaderKind::TwoPlus;
  AddressValues orig{2, 2480, 5, 1};
  AddressValues dest{2, 2480, 5, 0};
  // 2+ and StoneAge: the packet's date (month 1-12; written 0-based).
  int year = 1997, month = 3, day = 1, hour = 13, minute = 5, second = 9;
  std::uint16_t packetVersion = 2;
  std::uint16_t baud = 0;
  // 2+ and StoneAge: high byte at offset 42, low byte at 24. 2.2: low byte only.
  std::uint16_t productCode = 0x00E9;
  std::uint8_t revisionMajor = 4;
  std::uint8_t revisionMinor = 0;
  std::string password;  // at most 8 bytes, zero padded
  std::uint16_t auxNet = 0;
  // 2+ only: the capability word and its byte-swapped copy. Defaults make a
  // valid 2+ header; a StoneAge header writes zeros unless set.
  std::uint16_t capabilityWord = 0x0001;
  std::uint16_t capabilityCopy = 0x0100;
  // StoneAge tossers write neither zone nor point: when false, the zone and
  // point words of a StoneAge header stay 0.
  bool stoneAgeWithZones = false;
  // 2.2 only.
  std::string origDomain;
  std::string destDomain;
  std::string productData;  // 4 bytes, zero padded
};

struct PackedMessageValues {
  std::uint16_t messageType = 2;
  std::uint16_t origNode = 5;
  std::uint16_t destNode = 5;
  std::uint16_t origNet = 2480;
  std::uint16_t destNet = 2480;
  std::uint16_t attribute = 0;
  std::uint16_t cost = 0;
  std::string dateTime = "01 Mar 97  13:05:09";
  std::string toUserName = "All";
  std::string fromUserName = "Hans Meier";
  std::string subject = "Test";
  std::string text;  // without its zero byte; the builder adds it
};

// A packed message between 2:240/5 and its point (the points go into the
// control lines), dated 24 Dec 97 18:30:00, the point's run of the tests.
PackedMessageValues PointRunMessage(std::uint16_t attribute, std::string toUserName, std::string fromUserName,
                                    std::string subject, std::string text);

// The 58 header bytes.
std::string BuildPacketHeader(const PacketHeaderValues& values);
// One packed message: the 14 fixed bytes, dateTime, the names, the subject
// and the text, each with its zero byte.
std::string BuildPackedMessage(const PackedMessageValues& values);
// Header, the messages, and the end marker 0, 0.
std::string BuildPacket(const PacketHeaderValues& header, const std::vector<PackedMessageValues>& messages);

// "\x01" + body + CR: a control line of a message text.
std::string Kludge(std::string_view body);

}  // namespace quenlix::test

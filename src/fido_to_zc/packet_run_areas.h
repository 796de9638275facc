// The work areas of the -fz direction, reserved once for the whole run by
// the driver and handed to the packet run and the message converter, and
// the packet run's place on the screen.
#pragma once

#include <array>
#include <cstdint>

#include "fido_to_zc/charset/decoding.h"
#include "fido_to_zc/long_text.h"
#include "fido_to_zc/message_fields.h"
#include "formats/input_block.h"
#include "formats/packet_addresses.h"
#include "formats/packet_header.h"

namespace quenlix {

// Where the packet run draws its cells and counters (screen rows from 1).
struct ScreenLayout {
  int rowLimit = 23;  // window's last row counted from 0, minus 1
  int firstProgressRow = 11;
  int progressRow = 11;
  int progressColumn = 16;
};

struct PacketRunAreas {
  PacketHeader packetHeader;  // of the packet being read
  PacketAddresses addresses;  // its sender and receiver as texts
  MessageBuffer message;      // the packed message being converted
  InputBlock input;           // the packet's block reader
  MessageLines lines;         // the line table of the message in MessageBuffer
  CharsetDecoding decoding;   // the built-in character set decoding and its text
  LongTextArea longText;      // the end of a text longer than the buffer, its reads
  bool messageCut = false;    // the packet breaks in the message being converted
  // Where the reader found the ends of the message's header texts
  // (PackedMessageRead), while it is being converted; all 0: unknown.
  std::array<std::uint32_t, 4> headerTextEnds{};
  ScreenLayout screen;  // the packet cells and message counters
};

}  // namespace quenlix

// The work areas of the -zf direction, reserved once for the whole run by
// the driver and handed to the buffer run and the message converter.
#pragma once

#include "formats/input_block.h"
#include "formats/packet_addresses.h"
#include "formats/packet_header.h"

namespace quenlix {

struct BufferRunAreas {
  PacketHeader packetHeader;  // of the packet being written
  PacketAddresses addresses;  // its sender and receiver as texts, the request file
  MessageBuffer message;      // the text of the message being converted
  InputBlock input;           // the ZConnect buffer's block reader
};

}  // namespace quenlix

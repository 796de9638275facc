// The values of the header of a packet this system creates (type 2+).
#pragma once

#include <cstdint>
#include <string_view>

#include "formats/fido_address.h"
#include "formats/packet_header.h"
#include "platform/clock.h"

namespace quenlix {

inline constexpr std::uint8_t kOwnProductCode = 0xE9;

// Sets all 58 bytes: addresses of sender and receiver (zone copies
// included), the creation date and time, version 2, baud 0, the product code
// (0xE9, or the low 8 bits of productCodeText read as hexadecimal when it is
// not empty; a text that is no hexadecimal number gives 0), revision 4.0,
// capability word 1 with its swapped copy, the password (its first 8 bytes,
// zero padded) and the product data "QLNX". auxNet stays 0.
void FillNewPacketHeader(PacketHeader& header, const FidoAddress& sender, const FidoAddress& receiver,
                         const platform::DateTime& created, std::string_view productCodeText,
                         std::string_view password);

// The fake point net (-2d:): the point is addressed as the node of the fake
// net whose node number is its point number. Reads pointNetText by the
// system's number rule; returns false (header unchanged) when it is no
// number.
bool ApplyFakePointNet(PacketHeader& header, std::string_view pointNetText);

// The sender and receiver addresses as the header holds them (type 2+ view).
FidoAddress HeaderSender(const PacketHeader& header);
FidoAddress HeaderReceiver(const PacketHeader& header);

}  // namespace quenlix

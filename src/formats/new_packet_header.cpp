/*
 * Builds the header of a new packet in a PacketHeader the caller owns, and reads the two addresses
 * back out of it. FillNewPacketHeader overwrites whatever the header held, so ApplyFakePointNet,
 * which rewrites the sender words in place, has to come after it. HeaderSender then gives the
 * rewritten address, not the one passed in.
 */
#include "formats/new_packet_header.h"

#include <string>

namespace quenlix {

namespace {

std::uint16_t Word(int value) { return static_cast<std::uint16_t>(value & 0xFFFF); }

// The "$" put in front makes ReadTextNumber take the digits as hexadecimal. Higher bits are
// dropped: "1FE" gives 0xFE.
std::uint8_t ProductCodeFromText(std::string_view text) {
  if (text.empty()) return kOwnProductCode;
  std::string hex = "$";
  hex.append(text);
  std::int32_t value = 0;
  if (!ReadTextNumber(hex, value)) return 0;
  return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

void FillNewPacketHeader(PacketHeader& header, const FidoAddress& sender, const FidoAddress& receiver,
                         const platform::DateTime& created, std::string_view productCodeText,
                         std::string_view password) {
  namespace o = packet_offset;
  // Must come first: the unused password bytes and the words not set below rely on these zeros.
  header.bytes.fill(0);
  header.setWord(o::origZone, sender.zone);
  header.setWord(o::origNet, sender.net);
  header.setWord(o::origNode, sender.node);
  header.setWord(o::origPoint, sender.point);
  header.setWord(o::destZone, receiver.zone);
  header.setWord(o::destNet, receiver.net);
  header.setWord(o::destNode, receiver.node);
  header.setWord(o::destPoint, receiver.point);
  header.setWord(o::origZoneCopy, sender.zone);
  header.setWord(o::destZoneCopy, receiver.zone);

  header.setWord(o::year, Word(created.year));
  // Months count from 0 in the header: 1 is stored as 0, 12 as 11.
  header.setWord(o::month, Word(created.month - 1));
  header.setWord(o::day, Word(created.day));
  header.setWord(o::hour, Word(created.hour));
  header.setWord(o::minute, Word(created.minute));
  header.setWord(o::second, Word(created.second));

  header.setWord(o::packetVersion, kPacketVersion);
  header.setWord(o::baud, 0);
  header.bytes[o::productCodeLow] = ProductCodeFromText(productCodeText);
  header.bytes[o::productCodeHigh] = 0;
  header.bytes[o::revisionMajor] = 4;
  header.bytes[o::revisionMinor] = 0;
  header.setWord(o::capabilityWord, 0x0001);
  header.setWord(o::capabilityCopy, 0x0100);

  // A password of 8 bytes or more fills the field with no zero byte behind it.
  for (std::size_t i = 0; i < 8 && i < password.size(); ++i) {
    header.bytes[o::password + i] = static_cast<std::uint8_t>(password[i]);
  }
  constexpr std::string_view kProductData = "QLNX";
  for (std::size_t i = 0; i < kProductData.size(); ++i) {
    header.bytes[o::productData + i] = static_cast<std::uint8_t>(kProductData[i]);
  }
}

bool ApplyFakePointNet(PacketHeader& header, std::string_view pointNetText) {
  namespace o = packet_offset;
  std::int32_t net = 0;
  if (!ReadTextNumber(pointNetText, net)) return false;
  // Only the low 16 bits are kept: 65537 becomes net 1.
  header.setWord(o::origNet, static_cast<std::uint16_t>(net & 0xFFFF));
  // The point must be copied before it is cleared. With net text 2000, 100/5 point 7 becomes
  // 2000/7 point 0; a second call would make the node 0.
  header.setWord(o::origNode, header.word(o::origPoint));
  header.setWord(o::origPoint, 0);
  return true;
}

FidoAddress HeaderSender(const PacketHeader& header) {
  namespace o = packet_offset;
  return FidoAddress{header.word(o::origZone), header.word(o::origNet), header.word(o::origNode),
                     header.word(o::origPoint)};
}

FidoAddress HeaderReceiver(const PacketHeader& header) {
  namespace o = packet_offset;
  return FidoAddress{header.word(o::destZone), header.word(o::destNet), header.word(o::destNode),
                     header.word(o::destPoint)};
}

}  // namespace quenlix

// Packed messages for the unit tests of the Fido-to-ZConnect converter, put
// into the message buffer the way the packet run leaves them, from readable
// values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/little_endian.h"
#include "config/run.h"
#include "fido_to_zc/message_fields.h"
#include "fido_to_zc/message_start.h"
#include "fido_to_zc/packet_run_areas.h"
#include "fido_to_zc/text_faults.h"
#include "formats/packed_message.h"
#include "formats/packet_header.h"

namespace quenlix::test {

struct TestFidoMessage {
  std::uint16_t origNode = 5;
  std::uint16_t destNode = 6;
  std::uint16_t origNet = 240;
  std::uint16_t destNet = 241;
  std::uint16_t attribute = 0;
  std::string dateTime = "15 Apr 97  12:05:00";
  std::string toUserName = "Eva Muster";
  std::string fromUserName = "Hans Muster";
  std::string subject = "Hallo";
  std::string text;
};

// The run and the line table of one converter test; both are large, so they
// live on the heap. The run is set up like a run in December 2026 with the
// default settings and a packet from zone 2 to zone 2 for 2:241/6, boards
// filed under /FIDO/.
struct ConverterBench {
  std::unique_ptr<Run> run = std::make_unique<Run>();
  std::unique_ptr<PacketRunAreas> areas = std::make_unique<PacketRunAreas>();
  std::unique_ptr<MessageLines> lines = std::make_unique<MessageLines>();

  ConverterBench() {
    run->settings.start = platform::DateTime{2026, 12, 22, 10, 30, 0};
    run->settings.centuryText = "20";
    areas->packetHeader.setWord(packet_offset::origZone, 2);
    areas->packetHeader.setWord(packet_offset::destZone, 2);
    areas->addresses.receiver3D = "2:241/6";
    run->settings.boardPath = "/FIDO/";
  }

  // Stores m as the packet run does for a message that fits: the fixed part,
  // the four header texts with their zero bytes, the text, its zero byte and
  // the next message's type word. Returns bufferBytes (the write index
  // minus 2); the text length is m.text.size().
  std::uint32_t load(const TestFidoMessage& m) {
    MessageBuffer& buffer = areas->message;
    buffer.bytes.fill(0xEE);  // stale bytes of an earlier message
    std::uint8_t* b = buffer.bytes.data();
    PutWord(b + message_offset::messageType, 2);
    PutWord(b + message_offset::origNode, m.origNode);
    PutWord(b + message_offset::destNode, m.destNode);
    PutWord(b + message_offset::origNet, m.origNet);
    PutWord(b + message_offset::destNet, m.destNet);
    PutWord(b + message_offset::attribute, m.attribute);
    PutWord(b + message_offset::cost, 0);
    std::uint32_t at = kPackedMessageFixedSize;
    auto put = [&](std::string_view bytes) {
      for (char c : bytes) b[at++] = static_cast<std::uint8_t>(c);
    };
    for (const std::string* s : {&m.dateTime, &m.toUserName, &m.fromUserName, &m.subject}) {
      put(*s);
      put(std::string_view("\0", 1));
    }
    put(m.text);
    put(std::string_view("\0\x02\0", 3));
    buffer.writeIndex = at;
    return at - 2;
  }

  // SetFirstValues and the split on a loaded message, for the tests of the
  // later steps.
  MessageFields split(const TestFidoMessage& m) {
    const std::uint32_t bufferBytes = load(m);
    MessageFields fields;
    const PackedMessageTexts texts = LocatePackedMessageTexts(areas->message, bufferBytes);
    SetFirstValues(fields, areas->message, texts, 2, 2);
    lines->text = areas->message.bytes.data();
    SplitMessageLines(fields, *lines, texts.textOffset, texts.textBytes, run->settings.markError);
    return fields;
  }
};

inline std::string Line(const MessageLines& lines, std::uint32_t k) { return std::string(lines.line(k)); }

}  // namespace quenlix::test

// Packed messages for the unit tests of the Fido-to-ZConnect converter, put
// into the message buffer the way the packet run leaves them, from readable
// values.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "config/run.h"
#include "fido_to_zc/message_fields.h"
#include "fido_to_zc/message_start.h"
#include "fido_to_zc/packet_run_areas.h"
#include "fido_to_zc/text_faults.h"
#include "formats/packed_message.h"
#include "formats/packet_header.h"
#include "support/byte_writer.h"
#include "support/packet_builder.h"

namespace quenlix::test {

// A netmail from 2:240/5 to the point's boss 2:241/6, from Hans Muster to
// Eva Muster; the test sets its text.
struct TestFidoMessage : PackedMessageValues {
  TestFidoMessage() {
    origNode = 5, destNode = 6, origNet = 240, destNet = 241;
    dateTime = "15 Apr 97  12:05:00";
    toUserName = "Eva Muster";
    fromUserName = "Hans Muster";
    subject = "Hallo";
  }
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

  // Stores m as the packet run does for a message that fits: the packed
  // message (BuildPackedMessage) and the next message's type word. Returns
  // bufferBytes (the write index minus 2); the text length is m.text.size().
  std::uint32_t load(const PackedMessageValues& m) {
    MessageBuffer& buffer = areas->message;
    buffer.bytes.fill(0xEE);  // stale bytes of an earlier message
    const std::string bytes = BuildPackedMessage(m) + Word(2);
    std::copy(bytes.begin(), bytes.end(), buffer.bytes.begin());
    buffer.writeIndex = static_cast<std::uint32_t>(bytes.size());
    return buffer.writeIndex - 2;
  }

  // SetFirstValues and the split on a loaded message, for the tests of the
  // later steps.
  MessageFields split(const PackedMessageValues& m) {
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

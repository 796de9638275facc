#include "app/show_packet.h"

#include <array>
#include <cstring>
#include <string>

#include "app/show_listing.h"
#include "base/little_endian.h"
#include "base/text_utils.h"
#include "fido_to_zc/charset/names.h"
#include "fido_to_zc/charset/translation.h"
#include "fido_to_zc/line_scan.h"
#include "fido_to_zc/message_fields.h"
#include "fido_to_zc/message_start.h"
#include "fido_to_zc/text_faults.h"
#include "fido_to_zc/undeclared_soft_returns.h"
#include "formats/input_reader.h"
#include "formats/packed_message.h"
#include "formats/packed_message_reader.h"
#include "formats/packet_header.h"
#include "formats/packet_header_lines.h"
#include "formats/text_line_kinds.h"
#include "platform/console.h"

namespace quenlix {

namespace {

constexpr std::uint64_t kTypeWordSize = 2;

// The four header texts in the order the packet holds them, with their
// labels and the names the cut-off line gives them.
constexpr std::array<std::string_view, 4> kTextLabels = {"Date:", "To:", "From:", "Subject:"};
constexpr std::array<std::string_view, 4> kTextNames = {"date", "to-name", "from-name", "subject"};

// Where a message stands in the packet file.
struct MessagePlace {
  std::uint32_t number = 0;  // counted from 1
  std::uint64_t start = 0;   // file offset of its type word
  std::uint64_t size = 0;    // of the whole packet file
  std::uint64_t available() const { return size > start ? size - start : 0; }
};

void ShowCut(std::uint64_t offset, std::string_view where) {
  std::string line = "Packet cut off at offset " + DecimalText(offset);
  line += where;
  ShowDamageLine(line);
}

// The run log's lines of the header but the first (its name and board path
// belong to a run), and whether a password is set.
void ShowHeader(const PacketHeader& header, const ProductNames& productNames) {
  std::array<std::string, 4> lines;
  const std::size_t count = PacketHeaderLogLines(header, "", "", productNames, lines);
  for (std::size_t i = 1; i < count; ++i) platform::ConsoleLine("  " + lines[i]);
  const bool passwordSet = header.bytes[packet_offset::password] != 0;
  platform::ConsoleLine(passwordSet ? "  Password: set" : "  Password: none");
}

std::string NetNode(const std::uint8_t* fixed, std::size_t netOffset, std::size_t nodeOffset) {
  std::string text = DecimalText(GetWord(fixed + netOffset));
  text += '/';
  text += DecimalText(GetWord(fixed + nodeOffset));
  return text;
}

// The word in four hex digits and the names of its set bits.
std::string AttributeText(std::uint16_t attribute) {
  std::string text(HexWord(attribute).view());
  for (std::size_t bit = 0; bit < kAttributeNames.size(); ++bit) {
    if ((attribute & (1u << bit)) != 0 && !kAttributeNames[bit].empty()) {
      text += ' ';
      text += kAttributeNames[bit];
    }
  }
  return text;
}

void ShowFixedPart(const MessageBuffer& message) {
  const std::uint8_t* fixed = message.bytes.data();
  ShowField("From node:", NetNode(fixed, message_offset::origNet, message_offset::origNode));
  ShowField("To node:", NetNode(fixed, message_offset::destNet, message_offset::destNode));
  ShowField("Attributes:", AttributeText(GetWord(fixed + message_offset::attribute)));
}

// How many header texts were read to their zero byte: all four, or those
// before the one the packet ended in.
std::size_t CompleteTexts(const MessageBuffer& message, const PackedMessageRead& read) {
  if (read.headerComplete) return 4;
  std::size_t zeros = 0;
  for (std::uint32_t i = kPackedMessageFixedSize; i < message.writeIndex && i < kInputBlockSize; ++i) {
    if (message.bytes[i] == 0) ++zeros;
  }
  return zeros < 4 ? zeros : 4;
}

// The declared set a text is shown in, as the -fz run decodes it: the
// built-in decoding of a CHRS or CHARSET set it knows, when this system can
// decode it. Without a configuration there is no table of QUENLIX.XLT and
// no LATIN or UTF8 switch: every set the decoding knows is decoded.
struct ShownCharset {
  CharsetDecoder& decoder;
  CharsetName set;

  // text in code page 437.
  std::string Decoded(std::string_view text) const {
    if (!set.decodable()) return std::string(text);
    std::string out(text.size() * CharsetDecoder::kMaxGrowth + 1, '\0');
    const std::size_t length = decoder.Decode(set, text, reinterpret_cast<std::uint8_t*>(out.data()), out.size());
    out.resize(length < out.size() ? length : out.size());
    return out;
  }
};

// The header texts as far as they were read; a text cut off is shown with
// what there is of it.
void ShowHeaderTexts(const ShownCharset& charset, const PackedMessageTexts& texts, std::size_t complete) {
  const std::array<std::string_view, 4> values = {texts.dateTime, texts.toUserName, texts.fromUserName, texts.subject};
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i < complete || (i == complete && !values[i].empty())) ShowField(kTextLabels[i], charset.Decoded(values[i]));
  }
}

// Area, kludges and the declared set as the converter finds them: the text
// is split into lines in place, the AREA line is looked for at the first
// line, and the line scan reads the kludges.
CharsetName ScanTextLines(PacketRunAreas& areas, const PackedMessageTexts& texts, MessageFields& fields) {
  MessageLines& lines = areas.lines;
  lines.text = areas.message.bytes.data();
  SplitMessageLines(fields, lines, texts.textOffset, texts.textBytes, 0);
  FindArea(fields, lines);
  ScanMessageLines(Settings{}, fields, lines);
  return CharsetOfName(fields.charset.view());
}

void ShowTextLines(const ShownCharset& charset, const MessageLines& lines, const MessageFields& fields) {
  ShowField("Area:", fields.netmail ? std::string_view("(netmail)") : fields.area.view());
  for (std::uint32_t k = 1; k <= lines.count; ++k) {
    const std::string_view line = lines.line(k);
    if (IsKludgeLine(line)) ShowField("Kludge:", charset.Decoded(line.substr(1)));
  }
}

// The end of a text that ran to the end of the file: the packet's proper
// end when the text's zero byte and the end marker stand there.
void ShowEndBehindText(const MessagePlace& place, const PackedMessageRead& read) {
  if (read.trailingZeros == 3) {
    platform::ConsoleLine("End of packet at offset " + DecimalText(place.size - kTypeWordSize));
  } else if (read.trailingZeros == 0) {
    ShowCut(place.size, " in the text" + OfMessage(place.number));
  } else {
    ShowCut(place.size, ": no end marker behind message " + DecimalText(place.number));
  }
}

// Lists one message as read. Returns false when the listing of the packet
// ends with it (its last line written).
bool ShowMessage(PacketRunAreas& areas, CharsetDecoder& decoder, const MessagePlace& place,
                 const PackedMessageRead& read) {
  const MessageBuffer& message = areas.message;
  const std::uint16_t type = GetWord(message.bytes.data());
  if (place.available() < kTypeWordSize) {
    ShowCut(place.size, ": no end marker");
    return false;
  }
  // A packet without messages is its header and the end marker.
  if (type == 0 && place.available() == kTypeWordSize) {
    platform::ConsoleLine("End of packet at offset " + DecimalText(place.start));
    return false;
  }
  platform::ConsoleLine("Message " + DecimalText(place.number) + " at offset " + DecimalText(place.start));
  // The -fz run converts the messages before it and moves the packet to
  // BAD: the packet is damaged here.
  if (type != kMessageType) ShowDamageLine("  Type:       " + DecimalText(type) + ", not 2: the packet breaks here");
  if (place.available() < kPackedMessageFixedSize) {
    ShowCut(place.size, " in the fixed part" + OfMessage(place.number));
    return false;
  }
  ShowFixedPart(message);
  const PackedMessageTexts texts = LocatePackedMessageTexts(message, read.bufferBytes);
  const std::size_t complete = CompleteTexts(message, read);
  // The text, which declares the set, is there once the header texts are.
  MessageFields fields;
  ShownCharset charset{decoder, CharsetName{}};
  if (complete == 4) {
    const CharsetName set = ScanTextLines(areas, texts, fields);
    if (set.decodable() && decoder.Available(set)) charset.set = set;
  }
  ShowHeaderTexts(charset, texts, complete);
  if (complete < 4) {
    ShowCut(place.size, std::string(" in the ") + std::string(kTextNames[complete]) + OfMessage(place.number));
    return false;
  }
  ShowTextLines(charset, areas.lines, fields);
  std::string textSize = DecimalText(static_cast<std::uint64_t>(read.textLength)) + " bytes";
  // The converter, too, finds kludges only in what the message buffer holds
  // of a long text.
  if (read.overflowed) textSize += ", kludges from its first " + DecimalText(texts.textBytes);
  ShowField("Text:", textSize);
  if (read.endedByTypeWord) return true;
  ShowEndBehindText(place, read);
  return false;
}

}  // namespace

int ShowPacket(PacketRunAreas& areas, const ProductNames& productNames, CharsetDecoder& decoder, platform::File& file,
               std::string_view path, std::uint64_t size) {
  InputBlock& input = areas.input;
  PacketHeader& header = areas.packetHeader;
  header.bytes.fill(0);
  std::memcpy(header.bytes.data(), input.buffer.data(),
              input.count < kPacketHeaderSize ? input.count : kPacketHeaderSize);

  platform::ConsoleLine(VisibleText(path) + ": FidoNet packet, " + DecimalText(size) + " bytes");
  if (size < kPacketHeaderSize) {
    ShowCut(size, " in its header of 58 bytes");
    return 0;
  }
  ShowHeader(header, productNames);

  if (int code = file.seek(kPacketHeaderSize); code != 0) return code;
  StartInput(input, file);
  PackedMessageWalk walk;
  PackedMessageRead read;
  StartPackedMessages(walk, input, areas.message);
  MessagePlace place{0, kPacketHeaderSize, size};
  bool listing = true;
  const Settings defaults;
  while (listing && ReadPackedMessage(walk, input, areas.message, read)) {
    ++place.number;
    // Kludges are the lines the converter finds: a 0x8D ends a line where
    // it is a soft return to the -fz run as well (the listing reads no
    // QUENLIX.CFG, so undeclared mail is code page 437 to it).
    ReplaceStoredSoftReturns(defaults, areas.message, read);
    // The walk stands behind the next message's type word.
    const std::uint64_t next = InputOffset(input) - kTypeWordSize;
    listing = ShowMessage(areas, decoder, place, read);
    place.start = next;
  }
  // The file ended right behind a text and the type word of one more
  // message: that message has no more than its type word.
  if (listing) {
    ++place.number;
    platform::ConsoleLine("Message " + DecimalText(place.number) + " at offset " + DecimalText(place.start));
    ShowCut(place.size, " in the fixed part" + OfMessage(place.number));
  }
  return input.readError;
}

}  // namespace quenlix

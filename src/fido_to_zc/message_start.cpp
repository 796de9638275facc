#include "fido_to_zc/message_start.h"

#include <array>
#include <cstring>

#include "base/byte_scan.h"
#include "base/little_endian.h"
#include "formats/packed_message.h"

namespace quenlix {

namespace {

// The bytes from pos up to the next zero byte before limit; pos moves
// behind that zero byte (or to limit when there is none). The header texts
// are short and the stored bytes behind them many: a vector compare inline
// costs less than a call that searches.
std::string_view NextCString(const MessageBuffer& buffer, std::uint32_t& pos, std::uint32_t limit) {
  const char* base = reinterpret_cast<const char*>(buffer.bytes.data());
  if (pos >= limit) return {};
  const auto found =
      static_cast<std::uint32_t>(FindStopByte(buffer.bytes.data() + pos, limit - pos, StopBytes{0, 0, 0}));
  const std::uint32_t end = pos + found;
  std::string_view text(base + pos, found);
  pos = end < limit ? end + 1 : limit;
  return text;
}

template <std::size_t N>
void RemoveLeadingBlanks(Text<N>& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i > 0) text = text.view().substr(i);
}

// The two decimal digits of every value below 100, "00" to "99".
constexpr std::array<char, 200> MakeDigitPairs() {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
constexpr std::array<char, 200> kDigitPairs = MakeDigitPairs();

// "zone:net/node", written from its end into one small buffer, two digits
// at a time: every message makes two of them.
Text<32> AddressText(std::uint16_t zone, std::uint16_t net, std::uint16_t node) {
  char buffer[17];  // three words of at most five digits, and the two marks
  char* const end = buffer + sizeof buffer;
  char* start = end;
  const auto digits = [&start](std::uint32_t value) {
    for (; value >= 100; value /= 100) {
      start -= 2;
      std::memcpy(start, &kDigitPairs[2 * (value % 100)], 2);
    }
    if (value >= 10) {
      start -= 2;
      std::memcpy(start, &kDigitPairs[2 * value], 2);
    } else {
      *--start = static_cast<char>('0' + value);
    }
  };
  digits(node);
  *--start = '/';
  digits(net);
  *--start = ':';
  digits(zone);
  return Text<32>(std::string_view(start, static_cast<std::size_t>(end - start)));
}

// Never look beyond what the packet run stored; the byte behind the
// stored ones stays inside the buffer.
std::uint32_t TextLimit(const MessageBuffer& buffer, std::uint32_t bufferBytes) {
  std::uint32_t limit = bufferBytes + 2;
  if (limit > buffer.writeIndex) limit = buffer.writeIndex;
  if (limit > kInputBlockSize) limit = kInputBlockSize;
  return limit;
}

// The text's offset and the bytes of it that the buffer holds, once the
// header texts are known: scanned text bytes are bufferBytes - 19 - the
// four header text lengths, never negative and never beyond limit.
void SetTextPlace(PackedMessageTexts& texts, std::uint32_t bufferBytes, std::uint32_t pos, std::uint32_t limit) {
  texts.textOffset = pos;
  std::int64_t scanned = static_cast<std::int64_t>(bufferBytes) - 19 -
                         static_cast<std::int64_t>(texts.dateTime.size() + texts.toUserName.size() +
                                                   texts.fromUserName.size() + texts.subject.size());
  std::int64_t room = static_cast<std::int64_t>(limit) - pos;
  if (scanned > room) scanned = room;
  texts.textBytes = scanned > 0 ? static_cast<std::uint32_t>(scanned) : 0;
}

}  // namespace

PackedMessageTexts LocatePackedMessageTexts(const MessageBuffer& buffer, std::uint32_t bufferBytes) {
  PackedMessageTexts texts;
  const std::uint32_t limit = TextLimit(buffer, bufferBytes);
  std::uint32_t pos = static_cast<std::uint32_t>(kPackedMessageFixedSize);
  texts.dateTime = NextCString(buffer, pos, limit);
  texts.toUserName = NextCString(buffer, pos, limit);
  texts.fromUserName = NextCString(buffer, pos, limit);
  texts.subject = NextCString(buffer, pos, limit);
  SetTextPlace(texts, bufferBytes, pos, limit);
  return texts;
}

PackedMessageTexts LocatePackedMessageTexts(const MessageBuffer& buffer, std::uint32_t bufferBytes,
                                            const std::array<std::uint32_t, 4>& headerTextEnds) {
  const std::uint32_t limit = TextLimit(buffer, bufferBytes);
  // The reader's ends hold for what it stored, which the limit takes whole.
  if (headerTextEnds[3] == 0 || headerTextEnds[3] > limit) return LocatePackedMessageTexts(buffer, bufferBytes);
  const char* const base = reinterpret_cast<const char*>(buffer.bytes.data());
  PackedMessageTexts texts;
  std::uint32_t pos = static_cast<std::uint32_t>(kPackedMessageFixedSize);
  const auto next = [base, &pos](std::uint32_t end) {
    const std::string_view text(base + pos, end - 1 - pos);  // without the zero byte
    pos = end;
    return text;
  };
  texts.dateTime = next(headerTextEnds[0]);
  texts.toUserName = next(headerTextEnds[1]);
  texts.fromUserName = next(headerTextEnds[2]);
  texts.subject = next(headerTextEnds[3]);
  SetTextPlace(texts, bufferBytes, pos, limit);
  return texts;
}

void SetNameTexts(MessageFields& fields, std::string_view toUserName, std::string_view fromUserName,
                  std::string_view subject) {
  fields.toName = toUserName;
  fields.receiverText = fields.toName;
  fields.receiverText += '@';
  fields.receiverText += fields.receiverAddress;
  // Only the joined text is trimmed, toName keeps its blanks: " Sysop" becomes "Sysop@2:2432/200"
  // here.
  RemoveLeadingBlanks(fields.receiverText);

  fields.senderText = fromUserName;
  fields.senderText += '@';
  fields.senderText += fields.senderAddress;
  RemoveLeadingBlanks(fields.senderText);
  fields.savedSenderText = fields.senderText;

  fields.subjectText = subject;
}

void SetFirstValues(MessageFields& fields, const MessageBuffer& buffer, const PackedMessageTexts& texts,
                    std::uint16_t origZone, std::uint16_t destZone) {
  const std::uint8_t* b = buffer.bytes.data();
  fields.attribute = GetWord(b + message_offset::attribute);
  fields.dateTimeLength = static_cast<std::uint32_t>(texts.dateTime.size());
  fields.toUserNameLength = static_cast<std::uint32_t>(texts.toUserName.size());
  fields.fromUserNameLength = static_cast<std::uint32_t>(texts.fromUserName.size());
  fields.subjectLength = static_cast<std::uint32_t>(texts.subject.size());

  fields.receiverAddress =
      AddressText(destZone, GetWord(b + message_offset::destNet), GetWord(b + message_offset::destNode));
  fields.senderAddress =
      AddressText(origZone, GetWord(b + message_offset::origNet), GetWord(b + message_offset::origNode));
  fields.fromNameHasAt = texts.fromUserName.find('@') != std::string_view::npos;
  SetNameTexts(fields, texts.toUserName, texts.fromUserName, texts.subject);
  fields.savedSenderAddress = fields.senderAddress;

  fields.dateText = texts.dateTime;
}

}  // namespace quenlix

#include "formats/packet_header_lines.h"

#include "base/run_log.h"
#include "base/text_utils.h"
#include "formats/fido_address.h"
#include "platform/console.h"
#include "platform/files.h"

namespace quenlix {

namespace {

constexpr std::string_view kBoardPathLabel = "    Brettpfad=";

std::string Padded(std::uint32_t value, std::size_t width) { return std::string(ZeroPadded(value, width).view()); }

std::string Decimal(std::uint32_t value) { return Padded(value, 1); }

FidoAddress Address(std::uint16_t zone, std::uint16_t net, std::uint16_t node, std::uint16_t point) {
  return FidoAddress{zone, net, node, point};
}

void AppendDomain(std::string& line, std::string_view domain) {
  line += '@';
  line += domain.empty() ? std::string_view("unknown") : domain;
}

// "Type 2+  " / "StoneAge " and the product with its full revision.
std::string TwoPlusTypeText(const PacketHeader& header, PacketKind kind, const ProductNames& productNames) {
  std::string line = kind == PacketKind::Type2Plus ? "Type 2+  " : "StoneAge ";
  line += PacketProductText(header, kind, productNames);
  line += " Version ";
  line += Decimal(RevisionMajor(header));
  line += '.';
  line += Decimal(RevisionMinor(header));
  return line;
}

// 2.2 knows no minor revision. The log writes one blank behind "2.2", the
// screen two.
std::string Type22Text(const PacketHeader& header, const ProductNames& productNames, std::string_view label) {
  std::string line(label);
  line += PacketProductText(header, PacketKind::Type22, productNames);
  line += " Version ";
  line += Decimal(RevisionMajor(header));
  return line;
}

}  // namespace

std::string PacketNameField(std::string_view name) {
  std::string field;
  // The padding is counted from the raw name: 10 bytes get 2 blanks. Without the size check the
  // unsigned 12 - size would wrap to a huge count for a longer name.
  if (name.size() < 12) field.assign(12 - name.size(), ' ');
  field += platform::ShownName(name);
  return field;
}

std::string PacketAddressLine(const PacketHeader& header, PacketKind kind) {
  std::string line = "From ";
  if (kind == PacketKind::Type22) {
    line +=
        FormatFidoAddress4D(Address(OrigZone(header), OrigNet(header), OrigNode(header), OrigPoint22(header))).view();
    AppendDomain(line, DomainText(header, packet_offset::origDomain));
    line += " to ";
    line +=
        FormatFidoAddress4D(Address(DestZone(header), DestNet(header), DestNode(header), DestPoint22(header))).view();
    AppendDomain(line, DomainText(header, packet_offset::destDomain));
    return line;
  }
  line += FormatFidoAddress4D(Address(OrigZone(header), OrigNet(header), OrigNode(header), OrigPoint(header))).view();
  if (AuxNet(header) != 0) {
    line += " (AuxNet ";
    line += Decimal(AuxNet(header));
    line += ')';
  }
  line += " to ";
  line += FormatFidoAddress4D(Address(DestZone(header), DestNet(header), DestNode(header), DestPoint(header))).view();
  return line;
}

std::string PacketDateText(const PacketHeader& header) {
  std::string text = Padded(Day(header), 2);
  text += '.';
  // A stored 0 prints as 01 and a stored 11 as 12. The month is the one field that needs this
  // shift; day and year print as stored.
  text += Padded(static_cast<std::uint32_t>(Month(header)) + 1, 2);
  text += '.';
  text += Padded(Year(header), 4);
  return text;
}

std::string PacketTimeText(const PacketHeader& header) {
  std::string text = Padded(Hour(header), 2);
  text += ':';
  text += Padded(Minute(header), 2);
  text += ':';
  text += Padded(Second(header), 2);
  return text;
}

std::string PacketProductText(const PacketHeader& header, PacketKind kind, const ProductNames& productNames) {
  const std::uint16_t code = ProductCode(header, kind);
  std::string text(HexWord(code).view());
  if (code < productNames.names.size() && productNames.present.test(code)) {
    text += '=';
    text += productNames.names[code].view();
  }
  return text;
}

std::size_t PacketHeaderLogLines(const PacketHeader& header, std::string_view name, std::string_view boardPath,
                                 const ProductNames& productNames, std::array<std::string, 4>& lines) {
  const PacketKind kind = ClassifyPacketHeader(header);
  lines[0] = PacketNameField(name);
  lines[0] += kBoardPathLabel;
  lines[0] += boardPath;
  lines[1] = PacketAddressLine(header, kind);
  if (kind == PacketKind::Type22) {
    lines[2] = Type22Text(header, productNames, "Type 2.2 ");
    lines[3].clear();
    return 3;
  }
  lines[2] = "Date: " + PacketDateText(header) + "  Time: " + PacketTimeText(header);
  lines[3] = TwoPlusTypeText(header, kind, productNames);
  return 4;
}

void LogPacketHeader(RunLog& log, const PacketHeader& header, std::string_view name, std::string_view boardPath,
                     const ProductNames& productNames) {
  std::array<std::string, 4> lines;
  const std::size_t count = PacketHeaderLogLines(header, name, boardPath, productNames, lines);
  for (std::size_t i = 0; i < count; ++i) LogLine(log, LogClass::Normal, lines[i]);
}

void ShowPacketHeader(RunLog& log, const PacketHeader& header, std::string_view path, std::string_view boardPath,
                      const ProductNames& productNames) {
  const std::string name = platform::NamePart(path);
  const PacketKind kind = ClassifyPacketHeader(header);
  for (int row = 6; row <= 9; ++row) {
    platform::ScreenGoto(1, row);
    platform::ScreenClearToEndOfLine();
  }
  platform::ScreenGoto(1, 7);
  platform::ScreenWrite(PacketNameField(name));
  platform::ScreenWrite(kBoardPathLabel);
  platform::ScreenWrite(boardPath);
  platform::ScreenGoto(64, 7);
  if (kind == PacketKind::Type22) {
    platform::ScreenGoto(1, 8);
    platform::ScreenWrite(PacketAddressLine(header, kind));
    platform::ScreenGoto(1, 9);
    platform::ScreenWrite(Type22Text(header, productNames, "Type 2.2  "));
  } else {
    platform::ScreenWrite("Date: " + PacketDateText(header));
    platform::ScreenGoto(1, 8);
    platform::ScreenWrite(PacketAddressLine(header, kind));
    platform::ScreenGoto(64, 8);
    platform::ScreenWrite("Time: " + PacketTimeText(header));
    platform::ScreenGoto(1, 9);
    platform::ScreenWrite(TwoPlusTypeText(header, kind, productNames));
  }
  LogPacketHeader(log, header, name, boardPath, productNames);
}

}  // namespace quenlix

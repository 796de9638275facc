#include "fido_to_zc/packet_run.h"

#include <string_view>

#include "base/little_endian.h"
#include "base/run_log.h"
#include "base/text_utils.h"
#include "config/run.h"
#include "fido_to_zc/fido_message_converter.h"
#include "formats/fido_address.h"
#include "formats/input_reader.h"
#include "formats/packed_message_reader.h"
#include "formats/packet_header.h"
#include "formats/packet_header_lines.h"
#include "platform/console.h"
#include "platform/files.h"

namespace quenlix {

namespace {

constexpr std::uint16_t kPacketVersion = 2;
constexpr std::uint16_t kMessageType = 2;
// Width of a cell of the packet grid, and how far its columns may reach
// beyond the first one (three columns of 22).
constexpr int kGridColumnWidth = 22;
constexpr int kGridFirstColumn = 16;
constexpr int kGridMaxShift = 57;

std::string CountText(std::uint32_t value) { return std::string(ZeroPadded(value, 1).view()); }

// The number of a part of an address parameter; what is no number gives 0.
std::uint16_t ParameterNumber(std::string_view text) {
  std::uint16_t word = 0;
  ReadTextWord(text, word);
  return word;
}

// ---- screen ----

void WritePacketCell(Run& run, std::string_view name) {
  platform::ScreenGoto(run.screen.progressColumn - 15, run.screen.progressRow);
  std::string cell = PacketNameField(name);
  cell += " \xAF ";
  platform::ScreenWrite(cell);
}

void ShowMessageCount(Run& run, std::uint32_t count) {
  // Called per message: no count text is made for output that is no screen.
  if (!platform::StdoutIsTerminal()) return;
  platform::ProgressGoto(run.screen.progressColumn, run.screen.progressRow);
  platform::ProgressWrite(CountText(count));
}

// One cell per packet, 12 rows by three columns on a 25-row screen; a full
// grid is cleared and starts again at the top left.
void AdvancePacketGrid(Run& run) {
  ScreenLayout& screen = run.screen;
  ++screen.progressRow;
  if (screen.progressRow < screen.rowLimit) return;
  screen.progressRow = screen.firstProgressRow;
  screen.progressColumn += kGridColumnWidth;
  if (screen.progressColumn - kGridFirstColumn <= kGridMaxShift) return;
  screen.progressColumn = kGridFirstColumn;
  for (int row = screen.firstProgressRow; row <= screen.rowLimit; ++row) {
    platform::ScreenGoto(1, row);
    platform::ScreenClearToEndOfLine();
  }
}

// ---- the move into BAD ----

bool NameTaken(const std::string& directory, const std::string& name) {
  // The host comes from DOS, where X.PKT and x.pkt are the same file: a
  // name counts as taken in either spelling.
  std::string found = platform::FindNameIgnoringCase(directory, name);
  return found != directory + name || platform::FileExists(found);
}

// The name the packet gets in BAD: its own, or, when that is taken, the
// first free one whose extension ends in 0-9 or A-Z instead. An earlier bad
// packet of the same name is evidence too and must never be overwritten.
// Empty when every candidate is taken.
std::string FreeBadName(const std::string& badDir, const std::string& name) {
  if (!NameTaken(badDir, name)) return name;
  std::string base = name;
  std::size_t dot = base.rfind('.');
  if (dot == std::string::npos) base += '.';
  // A name without extension gets a one-character one.
  bool replaceLast = base.back() != '.';
  constexpr std::string_view kMarks = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (char mark : kMarks) {
    std::string candidate = base;
    if (replaceLast) candidate.back() = mark;
    else candidate += mark;
    if (!NameTaken(badDir, candidate)) return candidate;
  }
  return std::string();
}

// Copies source to target (a name that was free) in blocks of the input
// block size, through the input block, which is idle while a bad packet is
// handled. Returns false after any error.
bool CopyFile(PacketRunAreas& areas, const std::string& source, const std::string& target,
              std::uint64_t& copied) {
  platform::File in;
  platform::File out;
  copied = 0;
  if (in.openRead(source) != 0) return false;
  if (out.create(target) != 0) return false;
  bool ok = true;
  for (;;) {
    std::size_t got = 0;
    if (in.read(areas.input.buffer.data(), kInputBlockSize, got) != 0) {
      ok = false;
      break;
    }
    if (got == 0) break;
    if (out.write(areas.input.buffer.data(), got) != 0) {
      ok = false;
      break;
    }
    copied += got;
    if (got < kInputBlockSize) break;
  }
  if (out.close() != 0) ok = false;
  in.close();
  return ok;
}

// Reads both files again and compares them block by block (the packet
// through the input block, the copy through the message buffer): the packet
// goes only when its copy is known to be whole.
bool SameContent(PacketRunAreas& areas, const std::string& source, const std::string& target,
                 std::uint64_t expected) {
  platform::File in;
  platform::File copy;
  if (in.openRead(source) != 0 || copy.openRead(target) != 0) return false;
  std::uint64_t compared = 0;
  for (;;) {
    std::size_t got = 0;
    std::size_t gotCopy = 0;
    if (in.read(areas.input.buffer.data(), kInputBlockSize, got) != 0) return false;
    if (copy.read(areas.message.bytes.data(), kInputBlockSize, gotCopy) != 0) return false;
    if (got != gotCopy) return false;
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) {
      if (areas.input.buffer[i] != areas.message.bytes[i]) return false;
    }
    compared += got;
  }
  return compared == expected;
}

// The packet goes into XPDIR/BAD/ under a free name; only when the copy is
// whole and checked is the packet deleted and the move logged. Otherwise the
// packet stays where it is (the next run finds it again), a partial copy is
// removed, and nothing is logged.
void MoveToBad(Run& run, PacketRunAreas& areas, const std::string& path) {
  const Settings& settings = run.settings;
  const std::string hostDir = platform::NormalizeSeparators(settings.xpDir.view());
  const std::string badDir = platform::FindNameIgnoringCase(hostDir, "BAD") + "/";
  const std::string name = FreeBadName(badDir, platform::NamePart(path));
  if (name.empty()) return;
  const std::string target = badDir + name;
  std::uint64_t copied = 0;
  bool ok = CopyFile(areas, path, target, copied) && SameContent(areas, path, target, copied);
  if (ok && platform::DeleteFile(path) != 0) ok = false;
  if (!ok) {
    if (platform::FileExists(target)) platform::DeleteFile(target);
    return;
  }
  std::string line = name;
  line += " nach ";
  line += settings.xpDir.view();
  line += "BAD verschoben";
  LogLine(run.log, LogClass::Normal, line);
}

void HandleFaultyPacket(Run& run, PacketRunAreas& areas, const std::string& path) {
  ConsoleLine(">BAD");
  LogLine(run.log, LogClass::Normal, "Fido-Paket fehlerhaft");
  if (!run.settings.testMode) MoveToBad(run, areas, path);
}

// ---- header values ----

// A StoneAge header carries no zone and no point: zone 2 (or the zone of
// the FromAdr parameter) for both sides, the points of FromAdr and ToAdr.
void CompleteStoneAgeHeader(Run& run, PacketRunAreas& areas) {
  PacketHeader& header = areas.packetHeader;
  const std::string_view from = run.settings.fromAdr.view();
  const std::string_view to = run.settings.toAdr.view();
  std::uint16_t zone = 2;
  if (std::size_t colon = from.find(':'); colon != std::string_view::npos) {
    zone = ParameterNumber(from.substr(0, colon));
  }
  header.setWord(packet_offset::origZone, zone);
  header.setWord(packet_offset::destZone, zone);
  if (std::size_t dot = from.find('.'); dot != std::string_view::npos) {
    header.setWord(packet_offset::origPoint, ParameterNumber(from.substr(dot + 1)));
  }
  if (std::size_t dot = to.find('.'); dot != std::string_view::npos) {
    header.setWord(packet_offset::destPoint, ParameterNumber(to.substr(dot + 1)));
  }
}

void MakePacketAddresses(Run& run, PacketRunAreas& areas, PacketKind kind) {
  PacketHeader& header = areas.packetHeader;
  if (kind == PacketKind::StoneAge) CompleteStoneAgeHeader(run, areas);
  const bool is22 = kind == PacketKind::Type22;
  FidoAddress sender{OrigZone(header), OrigNet(header), OrigNode(header),
                     is22 ? OrigPoint22(header) : OrigPoint(header)};
  FidoAddress receiver{DestZone(header), DestNet(header), DestNode(header),
                       is22 ? DestPoint22(header) : DestPoint(header)};
  PacketAddresses& addresses = areas.addresses;
  addresses.sender3D = FormatFidoAddress3D(sender);
  addresses.sender4D = FormatFidoAddress4D(sender);
  addresses.receiver3D = FormatFidoAddress3D(receiver);
  addresses.receiver4D = FormatFidoAddress4D(receiver);
  // A point behind a 2+ boss writes net 65535 and its boss's net in auxNet;
  // the header (and what is shown of it) gets the real net, the texts keep
  // what the packet said.
  if (!is22 && OrigNet(header) == 0xFFFF && OrigPoint(header) != 0) {
    header.setWord(packet_offset::origNet, AuxNet(header));
  }
}

void ChooseBoardPath(Run& run, PacketRunAreas& areas) {
  Settings& settings = run.settings;
  if (settings.boardPathGiven) return;
  settings.boardPath = "/";
  const std::string_view receiver = areas.addresses.receiver3D.view();
  for (const PathDefinition& definition : settings.paths) {
    if (definition.pattern.empty()) continue;
    if (receiver.starts_with(definition.pattern.view())) {
      settings.boardPath = definition.boardPath;
      break;
    }
  }
}

// ---- the message loop ----

// Walks the packed messages behind the header, which has just been read,
// and hands each message of type 2 to convert. Returns the number of
// messages handed on that were read to their text.
std::uint32_t ConvertMessages(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, MessageLines& lines,
                              MessageConverter convert) {
  PackedMessageWalk walk;
  PackedMessageRead read;
  StartPackedMessages(walk, areas.input, areas.message);
  std::uint32_t count = 0;
  while (ReadPackedMessage(walk, areas.input, areas.message, read)) {
    if (GetWord(areas.message.bytes.data()) != kMessageType) continue;
    // A message cut off inside its header texts is handed on (the
    // converter drops it) but is not counted as converted.
    if (read.textLength >= 0) {
      ++count;
      ShowMessageCount(run, count);
    }
    if (!convert(run, areas, zconnect, lines, read.bufferBytes, read.textLength, read.overflowed)) break;
  }
  return count;
}

}  // namespace

std::uint32_t ConvertPacket(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, const std::string& path) {
  return ConvertPacketWith(run, areas, zconnect, path, &ConvertFidoMessage);
}

std::uint32_t ConvertPacketWith(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, const std::string& path,
                                MessageConverter convert) {
  WritePacketCell(run, platform::NamePart(path));
  std::uint32_t count = 0;

  platform::File packet;
  PacketHeader& header = areas.packetHeader;
  header.bytes.fill(0);
  std::size_t got = 0;
  int code = packet.openRead(path);
  if (code == 0) code = packet.read(header.bytes.data(), kPacketHeaderSize, got);
  const PacketKind kind = ClassifyPacketHeader(header);

  if (code == 0 && (got < kPacketHeaderSize || PacketVersion(header) != kPacketVersion)) {
    // A packet shorter than its header has no version worth trusting: it
    // goes the way of a wrong version.
    packet.close();
    HandleFaultyPacket(run, areas, path);
  } else if (code != 0) {
    packet.close();
    ReportFileError(run.log, "Fehler beim Lesen von " + path, code);
    RememberSurvivedError(run, code);
    LogLine(run.log, LogClass::Normal, "0 Nachricht(en) konvertiert");
    LogLine(run.log, LogClass::Normal, "");
  } else {
    MakePacketAddresses(run, areas, kind);
    ChooseBoardPath(run, areas);
    ShowPacketHeader(run, header, path);

    StartInput(areas.input, packet);
    count = ConvertMessages(run, areas, zconnect, areas.lines, convert);
    const int readError = areas.input.readError;
    areas.input.file = nullptr;
    packet.close();
    if (readError != 0) {
      ReportFileError(run.log, "Fehler beim Lesen von " + path, readError);
      RememberSurvivedError(run, readError);
    }
    LogLine(run.log, LogClass::Normal, CountText(count) + " Nachricht(en) konvertiert");
    LogLine(run.log, LogClass::Normal, "");
  }

  AdvancePacketGrid(run);
  return count;
}

}  // namespace quenlix

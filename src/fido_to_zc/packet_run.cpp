#include "fido_to_zc/packet_run.h"

#include <cstring>
#include <string_view>

#include "base/little_endian.h"
#include "base/run_log.h"
#include "base/text_utils.h"
#include "config/run.h"
#include "fido_to_zc/fido_message_converter.h"
#include "fido_to_zc/undeclared_soft_returns.h"
#include "formats/fido_address.h"
#include "formats/input_reader.h"
#include "formats/packed_message.h"
#include "formats/packed_message_reader.h"
#include "formats/packet_header.h"
#include "formats/packet_header_lines.h"
#include "platform/console.h"
#include "platform/files.h"

namespace quenlix {

namespace {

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

// A packet's cell: its name right-aligned in 12 and " » ", then its count
// or ">BAD".
std::string PacketCellText(std::string_view name) {
  std::string cell = PacketNameField(name);
  cell += " \xAF ";
  return cell;
}

void WritePacketCell(const ScreenLayout& screen, std::string_view name) {
  platform::ScreenGoto(screen.progressColumn - 15, screen.progressRow);
  platform::ScreenWrite(PacketCellText(name));
}

// On a pipe or in a file, where no cell is drawn, each packet gets a line
// that holds what its cell would show at the end.
void ReportPacketOffScreen(std::string_view name, std::string_view result) {
  if (platform::StdoutIsTerminal()) return;
  platform::ConsoleLine(PacketCellText(name) + std::string(result));
}

void ShowMessageCount(const ScreenLayout& screen, std::uint32_t count) {
  // Called per message: no count text is made for output that is no screen.
  if (!platform::StdoutIsTerminal()) return;
  platform::ProgressGoto(screen.progressColumn, screen.progressRow);
  platform::ProgressWrite(CountText(count));
}

// One cell per packet, 12 rows by three columns on a 25-row screen; a full
// grid is cleared and starts again at the top left.
void AdvancePacketGrid(ScreenLayout& screen) {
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

// The name the copy is written under in BAD until it is whole and checked:
// a run killed during the copy leaves no partial packet under a real name,
// and the next move removes the stale copy before it writes its own.
constexpr std::string_view kBadCopyName = "QUENLIX.TMP";

// Copies source to target in blocks of the input block size, through the
// input block, which is idle while a bad packet is handled. Returns 0 or
// the DOS error of the first failed step; copied counts the bytes written.
int CopyFile(PacketRunAreas& areas, const std::string& source, const std::string& target, std::uint64_t& copied) {
  platform::File in;
  platform::File out;
  copied = 0;
  if (int code = in.openRead(source); code != 0) return code;
  if (int code = out.createNoFollow(target); code != 0) return code;
  int code = 0;
  for (;;) {
    std::size_t got = 0;
    code = in.read(areas.input.buffer.data(), kInputBlockSize, got);
    if (code != 0 || got == 0) break;
    code = out.write(areas.input.buffer.data(), got);
    if (code != 0) break;
    copied += got;
    if (got < kInputBlockSize) break;
  }
  if (int closed = out.close(); code == 0) code = closed;
  in.close();
  return code;
}

// Reads both files again and compares them block by block (the packet
// through the input block, the copy through the message buffer): the packet
// goes only when its copy is known to be whole. A copy that differs is a
// write that did not hold.
int CompareCopy(PacketRunAreas& areas, const std::string& source, const std::string& target, std::uint64_t expected) {
  platform::File in;
  platform::File copy;
  if (int code = in.openRead(source); code != 0) return code;
  if (int code = copy.openRead(target); code != 0) return code;
  std::uint64_t compared = 0;
  for (;;) {
    std::size_t got = 0;
    std::size_t gotCopy = 0;
    if (int code = in.read(areas.input.buffer.data(), kInputBlockSize, got); code != 0) return code;
    if (int code = copy.read(areas.message.bytes.data(), kInputBlockSize, gotCopy); code != 0) return code;
    if (got != gotCopy) return platform::kErrWrite;
    if (got == 0) break;
    if (std::memcmp(areas.input.buffer.data(), areas.message.bytes.data(), got) != 0) return platform::kErrWrite;
    compared += got;
  }
  return compared == expected ? 0 : platform::kErrWrite;
}

// The packet goes into XPDIR/BAD/ under a free name: copied under the
// temporary name, compared, renamed to the free name, and only then deleted
// from the input directory. Returns 0, or the DOS error that kept the
// packet where it is (kErrAccessDenied when every free name is taken, as
// DOS refuses a file in a full directory); nothing is then left in BAD.
int MoveToBad(const Settings& settings, RunLog& log, PacketRunAreas& areas, const std::string& path) {
  const std::string hostDir = platform::NormalizeSeparators(settings.xpDir);
  const std::string badDir = platform::FindNameIgnoringCase(hostDir, "BAD") + "/";
  const std::string copy = platform::FindNameIgnoringCase(badDir, kBadCopyName);
  if (platform::FileExists(copy)) platform::DeleteFile(copy);
  const std::string name = FreeBadName(badDir, platform::NamePart(path));
  if (name.empty()) return platform::kErrAccessDenied;
  const std::string target = badDir + name;

  std::uint64_t copied = 0;
  int code = CopyFile(areas, path, copy, copied);
  if (code == 0) code = CompareCopy(areas, path, copy, copied);
  if (code == 0) code = platform::RenameFile(copy, target);
  if (code != 0) {
    if (platform::FileExists(copy)) platform::DeleteFile(copy);
    return code;
  }
  code = platform::DeleteFile(path);
  if (code != 0) {
    // The packet stays for the next run: a second copy of it in BAD would
    // only confuse whoever looks into the fault.
    platform::DeleteFile(target);
    return code;
  }
  std::string line = platform::ShownName(name);
  line += " nach ";
  line += settings.xpDir;
  line += "BAD verschoben";
  LogLine(log, LogClass::Normal, line);
  return 0;
}

// A faulty packet that cannot be moved stays where it is, and the run ends
// with the error that kept it: with status 0 the host would delete it as
// imported, and the evidence would be gone. fault is the run-log line that
// says what is wrong with it.
void HandleFaultyPacket(Run& run, PacketRunAreas& areas, const std::string& path,
                        std::string_view fault = "Fido-Paket fehlerhaft") {
  // Behind its cell on a screen; a line of its own with the name elsewhere.
  if (platform::StdoutIsTerminal()) platform::ConsoleLine(">BAD");
  else ReportPacketOffScreen(platform::NamePart(path), ">BAD");
  LogLine(run.log, LogClass::Normal, fault);
  if (run.settings.testMode) return;
  const int code = MoveToBad(run.settings, run.log, areas, path);
  if (code == 0) return;
  std::string line = "Kann ";
  line += path;
  line += " nicht nach ";
  line += run.settings.xpDir;
  line += "BAD verschieben";
  ReportFileError(run.log, line, code);
  RememberSurvivedError(run, code);
}

// ---- header values ----

// A StoneAge header carries no point and mostly no zone: a zone word that
// is 0 becomes zone 2 (or the zone of the FromAdr parameter), the points
// those of FromAdr and ToAdr. A zone the tosser did write is the packet's.
void CompleteStoneAgeHeader(const Settings& settings, PacketHeader& header) {
  const std::string_view from = settings.fromAdr.view();
  const std::string_view to = settings.toAdr.view();
  std::uint16_t zone = 2;
  if (std::size_t colon = from.find(':'); colon != std::string_view::npos) {
    zone = ParameterNumber(from.substr(0, colon));
  }
  if (OrigZone(header) == 0) header.setWord(packet_offset::origZone, zone);
  if (DestZone(header) == 0) header.setWord(packet_offset::destZone, zone);
  if (std::size_t dot = from.find('.'); dot != std::string_view::npos) {
    header.setWord(packet_offset::origPoint, ParameterNumber(from.substr(dot + 1)));
  }
  if (std::size_t dot = to.find('.'); dot != std::string_view::npos) {
    header.setWord(packet_offset::destPoint, ParameterNumber(to.substr(dot + 1)));
  }
}

void MakePacketAddresses(const Settings& settings, PacketRunAreas& areas, PacketKind kind) {
  PacketHeader& header = areas.packetHeader;
  if (kind == PacketKind::StoneAge) CompleteStoneAgeHeader(settings, header);
  if (kind == PacketKind::Type2Plus) CompleteTwoPlusZones(header);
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

void ChooseBoardPath(Settings& settings, const PacketAddresses& addresses) {
  if (settings.boardPathGiven) return;
  settings.boardPath = "/";
  const std::string_view receiver = addresses.receiver3D.view();
  for (const PathDefinition& definition : settings.paths) {
    if (definition.pattern.empty()) continue;
    if (receiver.starts_with(definition.pattern.view())) {
      settings.boardPath = definition.boardPath;
      break;
    }
  }
}

// ---- the message loop ----

// Where the walk over a packet's messages found it broken: the message
// (counted from 1) and the byte offset.
struct PacketBreakPlace {
  PacketBreak kind = PacketBreak::None;
  std::uint16_t type = kMessageType;  // a type word other than 2
  std::uint32_t message = 0;
  std::uint64_t offset = 0;
};

// The run-log line that says where the packet broke.
std::string BreakLine(const PacketBreakPlace& place) {
  std::string line = "Fido-Paket defekt in Nachricht " + CountText(place.message) + " bei Byte ";
  line += std::to_string(place.offset);
  switch (place.kind) {
    case PacketBreak::CutInFixedPart:
    case PacketBreak::CutInHeader: return line + ": endet im Kopf";
    case PacketBreak::CutInText: return line + ": endet im Text";
    case PacketBreak::TextTooLong: return line + ": Text zu lang";
    case PacketBreak::None: break;
  }
  return line + ": Typ " + CountText(place.type);
}

// Walks the packed messages behind the header, which has just been read,
// and hands each message of type 2 to convert, up to the place where the
// packet breaks (a cut, a type word other than 2, a text too long), which
// is noted in broke: the messages before it are converted, one cut there
// with what it has and marked as cut. Each message is copied once into the
// message buffer; of a text longer than the buffer the walk keeps the last
// bytes beside it (the converter reads the rest again from the file).
// Returns the number of messages handed on.
std::uint32_t ConvertMessages(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, MessageLines& lines,
                              MessageConverter convert, PacketBreakPlace& broke) {
  PackedMessageWalk walk;
  PackedMessageRead read;
  StartPackedMessages(walk, areas.input, areas.message);
  walk.tail = &areas.longText.tail;  // the end of a long text, for the converter
  std::uint32_t count = 0;
  std::uint32_t number = 0;
  std::uint64_t start = kPacketHeaderSize;
  while (ReadPackedMessage(walk, areas.input, areas.message, read)) {
    ++number;
    const std::uint16_t type = GetWord(areas.message.bytes.data());
    // The end marker where a first message would stand: a packet without
    // messages, whatever follows it.
    if (type == 0 && number == 1) break;
    if (type != kMessageType) {
      broke = PacketBreakPlace{PacketBreak::None, type, number, start};
      break;
    }
    if (read.broke != PacketBreak::None) broke = PacketBreakPlace{read.broke, type, number, read.breakOffset};
    CloseCutHeader(areas.message, read);
    ReplaceStoredSoftReturns(run.settings, areas.message, read);
    // A message cut inside its fixed part has nothing to convert.
    areas.messageCut = read.broke != PacketBreak::None;
    if (read.textLength >= 0) {
      ++count;
      ShowMessageCount(areas.screen, count);
    }
    areas.headerTextEnds = read.headerTextEnds;
    const bool goOn = convert(run, areas, zconnect, lines, read.bufferBytes, read.textLength, read.overflowed);
    areas.messageCut = false;
    areas.headerTextEnds = {};
    if (!goOn || read.broke != PacketBreak::None) break;
    // The walk stands behind the next message's type word.
    start = BlockFileOffset(areas.input) + areas.input.position - 2;
  }
  return count;
}

// A packet that could not be read is reported and its error kept for the
// exit status: the host must not delete a packet whose mail did not all
// come through.
void ReportReadError(Run& run, const std::string& path, int code) {
  ReportFileError(run.log, "Fehler beim Lesen von " + path, code);
  RememberSurvivedError(run, code);
}

void LogConvertedCount(RunLog& log, std::uint32_t count) {
  LogLine(log, LogClass::Normal, CountText(count) + " Nachricht(en) konvertiert");
  LogLine(log, LogClass::Normal, "");
}

// The messages of a packet whose header was read and found good.
std::uint32_t ConvertGoodPacket(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, platform::File& packet,
                                const std::string& path, MessageConverter convert) {
  MakePacketAddresses(run.settings, areas, ClassifyPacketHeader(areas.packetHeader));
  ChooseBoardPath(run.settings, areas.addresses);
  ShowPacketHeader(run.log, areas.packetHeader, path, run.settings.boardPath.view(), run.productNames);

  StartInput(areas.input, packet);
  PacketBreakPlace broke;
  const std::uint32_t count = ConvertMessages(run, areas, zconnect, areas.lines, convert, broke);
  const int readError = areas.input.readError;
  areas.input.file = nullptr;
  packet.close();
  // A read that failed ends the walk as a cut would: that packet is not
  // broken, and stays for the next run.
  if (readError != 0) {
    ReportReadError(run, path, readError);
  } else if (broke.message != 0) {
    // The original goes whole into BAD, for whoever looks into it; what
    // came before the break has been converted.
    HandleFaultyPacket(run, areas, path, BreakLine(broke));
  }
  return count;
}

}  // namespace

std::uint32_t ConvertPacket(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, const std::string& path) {
  return ConvertPacketWith(run, areas, zconnect, path, &ConvertFidoMessage);
}

std::uint32_t ConvertPacketWith(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect,
                                const std::string& path, MessageConverter convert) {
  WritePacketCell(areas.screen, platform::NamePart(path));
  std::uint32_t count = 0;
  bool faulty = false;

  platform::File packet;
  PacketHeader& header = areas.packetHeader;
  header.bytes.fill(0);
  std::size_t got = 0;
  int code = packet.openRead(path);
  if (code == 0) code = packet.read(header.bytes.data(), kPacketHeaderSize, got);

  if (code != 0) {
    packet.close();
    ReportReadError(run, path, code);
    LogConvertedCount(run.log, 0);
  } else if (got < kPacketHeaderSize || PacketVersion(header) != kPacketVersion) {
    // A packet shorter than its header has no version worth trusting: it
    // goes the way of a wrong version.
    faulty = true;
    packet.close();
    HandleFaultyPacket(run, areas, path);
  } else {
    count = ConvertGoodPacket(run, areas, zconnect, packet, path, convert);
    LogConvertedCount(run.log, count);
  }
  if (!faulty) ReportPacketOffScreen(platform::NamePart(path), CountText(count));

  AdvancePacketGrid(areas.screen);
  return count;
}

}  // namespace quenlix

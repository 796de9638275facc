#include "fido_to_zc/packet_run.h"

#include <cstring>
#include <string_view>

#include "base/little_endian.h"
#include "base/run_log.h"
#include "base/text_utils.h"
#include "config/run.h"
#include "fido_to_zc/fido_message_converter.h"
#include "fido_to_zc/soft_return.h"
#include "formats/fido_address.h"
#include "formats/input_reader.h"
#include "formats/packed_message.h"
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

void WritePacketCell(const ScreenLayout& screen, std::string_view name) {
  platform::ScreenGoto(screen.progressColumn - 15, screen.progressRow);
  std::string cell = PacketNameField(name);
  cell += " \xAF ";
  platform::ScreenWrite(cell);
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
int CompareCopy(PacketRunAreas& areas, const std::string& source, const std::string& target,
                std::uint64_t expected) {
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
// imported, and the evidence would be gone.
void HandleFaultyPacket(Run& run, PacketRunAreas& areas, const std::string& path) {
  ConsoleLine(">BAD");
  LogLine(run.log, LogClass::Normal, "Fido-Paket fehlerhaft");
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

// A StoneAge header carries no zone and no point: zone 2 (or the zone of
// the FromAdr parameter) for both sides, the points of FromAdr and ToAdr.
void CompleteStoneAgeHeader(const Settings& settings, PacketHeader& header) {
  const std::string_view from = settings.fromAdr.view();
  const std::string_view to = settings.toAdr.view();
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

void MakePacketAddresses(const Settings& settings, PacketRunAreas& areas, PacketKind kind) {
  PacketHeader& header = areas.packetHeader;
  if (kind == PacketKind::StoneAge) CompleteStoneAgeHeader(settings, header);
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

constexpr std::uint8_t kSoftReturn = 0x8D;

// The end of a text is told by its last bytes as a soft return counts there
// (a CR), whatever the text declares: 0x8D is neither 0 nor 2.
std::uint8_t WithoutSoftReturn(std::uint8_t byte) { return byte == kSoftReturn ? 0x0D : byte; }

// The two bytes before the zero byte at block[at], the older in the high
// byte. Those before from are not in block[from, ...) any more: they are the
// low bytes of recent.
std::uint32_t TwoBytesBefore(const std::uint8_t* block, std::uint32_t from, std::uint32_t at,
                             std::uint32_t recent) {
  if (at >= from + 2) return (std::uint32_t{block[at - 2]} << 8) | block[at - 1];
  if (at == from + 1) return ((recent & 0xFF) << 8) | block[at - 1];
  return recent & 0xFFFF;
}

// The end of a text in block[from, count): the index behind the first zero
// byte that is the last byte of the text's zero byte and the next message's
// type word 2, 0, or 0 when the block holds no such end. The two bytes
// before from are the low bytes of recent (the last three bytes of the text
// read so far); scanned counts the text's bytes before from.
//
// The zero byte of the text must be seen too: the bytes 2, 0 alone also
// stand at the end of a text whose last byte is 2, and taking them for the
// type word would cut that text and read the next message two bytes off.
// As the bytes 0, 2, 0 end in a zero byte, only zero bytes are candidates.
std::uint32_t FindTextEnd(const std::uint8_t* block, std::uint32_t from, std::uint32_t count,
                          std::uint32_t recent, std::int64_t scanned) {
  std::uint32_t search = from;
  while (search < count) {
    const void* found = std::memchr(block + search, 0, count - search);
    if (found == nullptr) return 0;
    const auto at = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(found) - block);
    const bool threeBytesSeen = scanned + (at + 1 - from) >= 3;
    if (threeBytesSeen && TwoBytesBefore(block, from, at, recent) == 0x0002) return at + 1;
    search = at + 1;
  }
  return 0;
}

// The fixed part of a message. present bytes of it are in place already
// (the type word that ended the text before). It is taken without looking
// at count: behind the end of a packet there are only zeros or bytes of an
// earlier block, and the header texts stop at count.
void ReadFixedPart(InputBlock& input, MessageBuffer& message, std::uint32_t present) {
  for (std::uint32_t i = present; i < kPackedMessageFixedSize; ++i) {
    message.bytes[i] = input.buffer[input.position];
    if (++input.position >= kInputBlockSize) AdvanceInput(input, input.position);
  }
  message.writeIndex = static_cast<std::uint32_t>(kPackedMessageFixedSize);
}

// The four header texts; false when the packet ended inside them.
bool ReadHeaderTexts(InputBlock& input, MessageBuffer& message) {
  bool complete = true;
  for (int text = 0; text < 4; ++text) {
    if (!CopyInputCString(input, message)) complete = false;
  }
  return complete;
}

// Keeps where the text begins in the packet, for a converter that reads an
// overflowed text again. The file offset of the block is asked of the file
// only when a new block came in: a packet holds many messages per block.
void NoteTextStart(InputBlock& input, std::uint64_t& blockOffset) {
  if (input.refilled) {
    blockOffset = BlockFileOffset(input);
    input.refilled = false;
  }
  input.textBlockOffset = static_cast<std::uint32_t>(blockOffset);
  input.textStart = input.position;
}

// What the scan of one text found.
struct TextScan {
  std::int64_t scanned = 0;      // bytes read, the zero byte and type word included
  std::uint32_t recent = 0;      // the last three bytes read, the most recent in the low byte
  bool endedByTypeWord = false;  // false: the packet ended first
  bool overflowed = false;       // the text did not fit into the message buffer

  // The type word of the next message, the last two bytes read.
  std::uint16_t nextType() const {
    return static_cast<std::uint16_t>(((recent >> 8) & 0xFF) | ((recent & 0xFF) << 8));
  }
};

// Stores what fits of the n bytes behind the message's write index; the
// rest is only counted by the scan.
void StoreTextPart(MessageBuffer& message, const std::uint8_t* bytes, std::uint32_t n, bool& overflowed) {
  std::uint32_t write = message.writeIndex;
  const std::uint32_t room = kInputBlockSize - write;
  const std::uint32_t take = n < room ? n : room;
  std::uint8_t* target = message.bytes.data() + write;
  std::memcpy(target, bytes, take);
  write += take;
  if (write >= kInputBlockSize) overflowed = true;
  message.writeIndex = write;
}

// Reads the text up to and with the next type word, or to the end of the
// packet. Block by block: AdvanceInput is only due when a block is used up;
// within a block the end is looked for at the zero bytes only, and the
// bytes before it are copied in one piece.
TextScan ScanText(InputBlock& input, MessageBuffer& message) {
  TextScan scan;
  scan.overflowed = message.writeIndex >= kInputBlockSize;
  while (input.position < input.count && !scan.endedByTypeWord) {
    const std::uint8_t* block = input.buffer.data();
    const std::uint32_t from = input.position;
    const std::uint32_t end = FindTextEnd(block, from, input.count, scan.recent, scan.scanned);
    scan.endedByTypeWord = end != 0;
    const std::uint32_t stop = scan.endedByTypeWord ? end : input.count;
    const std::uint32_t n = stop - from;
    if (!scan.overflowed) StoreTextPart(message, block + from, n, scan.overflowed);
    for (std::uint32_t i = n > 3 ? stop - 3 : from; i < stop; ++i) {
      scan.recent = ((scan.recent << 8) | WithoutSoftReturn(block[i])) & 0xFFFFFF;
    }
    scan.scanned += n;
    input.position = stop;
    AdvanceInput(input, input.position);
  }
  return scan;
}

// The text's own bytes. Behind a text that ends normally stand its zero
// byte and the next type word. At the end of the packet only the zero bytes
// that are there belong to the end: a packet without its end marker, or cut
// inside the text, loses no text byte. Negative when the packet ended inside
// the header texts.
std::int32_t TextLength(const TextScan& scan, bool headerComplete) {
  std::int64_t terminator = 3;
  if (!scan.endedByTypeWord && headerComplete) {
    terminator = 0;
    while (terminator < 3 && terminator < scan.scanned && ((scan.recent >> (8 * terminator)) & 0xFF) == 0) {
      ++terminator;
    }
  }
  std::int64_t length = scan.scanned - terminator;
  if (length > INT32_MAX) length = INT32_MAX;
  return static_cast<std::int32_t>(length);
}

// A text the packet's end cut off is stored as if ended as usual: text, zero
// byte, end marker. The buffer has room: the write index stays below
// 64,512 + 3.
void EndStoredText(MessageBuffer& message, std::uint32_t textOffset, std::int32_t textLength) {
  const std::uint32_t end = textOffset + static_cast<std::uint32_t>(textLength);
  message.bytes[end] = 0;
  message.bytes[end + 1] = 0;
  message.bytes[end + 2] = 0;
  message.writeIndex = end + 3;
}

// The packet ends inside the header texts of a message: that message is
// lost, and the run must not end with 0, or the host deletes the packet as
// imported. It counts as a packet that could not be read whole.
void ReportCutMessage(Run& run, const std::string& path) {
  ReportFileError(run.log, "Nachricht verloren: " + path + " endet im Kopf einer Nachricht", platform::kErrRead);
  RememberSurvivedError(run, platform::kErrRead);
}

// Walks the packed messages behind the header, which has just been read.
// Each message is copied once into the message buffer; a text longer than
// the buffer is counted on but not stored (the converter reads it again
// from the file). Returns the number of messages handed on.
std::uint32_t ConvertMessages(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, MessageLines& lines,
                              const std::string& path, MessageConverter convert) {
  InputBlock& input = areas.input;
  MessageBuffer& message = areas.message;
  std::uint32_t count = 0;

  input.buffer.fill(0);
  message.writeIndex = 0;
  input.position = kInputBlockSize;
  AdvanceInput(input, input.position);  // the first block, from offset 58
  std::uint32_t present = 0;
  std::uint64_t blockOffset = 0;

  do {
    ReadFixedPart(input, message, present);
    const bool headerComplete = ReadHeaderTexts(input, message);
    NoteTextStart(input, blockOffset);
    const std::uint32_t textOffset = message.writeIndex;
    const TextScan scan = ScanText(input, message);
    const std::int32_t textLength = TextLength(scan, headerComplete);
    // Soft returns are known only once the whole stored text is there: a
    // character set declared anywhere in it makes 0x8D a character. The
    // converter decides for a text longer than the buffer, whose end it
    // reads again.
    if (textLength > 0 && !scan.overflowed) {
      const std::uint32_t stored = message.writeIndex - textOffset;
      const auto length = static_cast<std::uint32_t>(textLength);
      ReplaceSoftReturns(message.bytes.data() + textOffset, length < stored ? length : stored);
    }
    if (!scan.endedByTypeWord && headerComplete && !scan.overflowed) EndStoredText(message, textOffset, textLength);

    if (GetWord(message.bytes.data()) == kMessageType) {
      // A message cut off inside its header texts is handed on (the
      // converter drops it) but is not counted as converted.
      if (textLength >= 0) {
        ++count;
        ShowMessageCount(run.screen, count);
      } else {
        ReportCutMessage(run, path);
      }
      if (!convert(run, areas, zconnect, lines, message.writeIndex - 2, textLength, scan.overflowed)) break;
    }

    // The type word that ended this text is the start of the next message.
    PutWord(message.bytes.data(), scan.nextType());
    message.writeIndex = 2;
    present = 2;
  } while (input.position < input.count);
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
std::uint32_t ConvertGoodPacket(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect,
                                platform::File& packet, const std::string& path, MessageConverter convert) {
  MakePacketAddresses(run.settings, areas, ClassifyPacketHeader(areas.packetHeader));
  ChooseBoardPath(run.settings, areas.addresses);
  ShowPacketHeader(run, areas.packetHeader, path);

  StartInput(areas.input, packet);
  const std::uint32_t count = ConvertMessages(run, areas, zconnect, areas.lines, path, convert);
  const int readError = areas.input.readError;
  areas.input.file = nullptr;
  packet.close();
  if (readError != 0) ReportReadError(run, path, readError);
  return count;
}

}  // namespace

std::uint32_t ConvertPacket(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, const std::string& path) {
  return ConvertPacketWith(run, areas, zconnect, path, &ConvertFidoMessage);
}

std::uint32_t ConvertPacketWith(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, const std::string& path,
                                MessageConverter convert) {
  WritePacketCell(run.screen, platform::NamePart(path));
  std::uint32_t count = 0;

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
    packet.close();
    HandleFaultyPacket(run, areas, path);
  } else {
    count = ConvertGoodPacket(run, areas, zconnect, packet, path, convert);
    LogConvertedCount(run.log, count);
  }

  AdvancePacketGrid(run.screen);
  return count;
}

}  // namespace quenlix

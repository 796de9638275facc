#include "zc_to_fido/buffer_run.h"

#include <string>

#include "base/fatal_stop.h"
#include "base/run_log.h"
#include "base/text_utils.h"
#include "config/run.h"
#include "formats/fido_address.h"
#include "formats/input_reader.h"
#include "formats/new_packet_header.h"
#include "formats/packet_header_lines.h"
#include "formats/zconnect_reader.h"
#include "platform/console.h"
#include "platform/files.h"
#include "zc_to_fido/buffer_conversion.h"
#include "zc_to_fido/distribution_list.h"
#include "zc_to_fido/faulty_buffer.h"
#include "zc_to_fido/zconnect_message_converter.h"

namespace quenlix {

namespace {

constexpr int kUnclearAddressStatus = 10;

// An address or net the packet cannot be made from: the host gets the
// reason on the console and in the log, and no packet at all.
[[noreturn]] void StopUnclear(Run& run, std::string_view text, std::string_view reason) {
  std::string line(text);
  line += reason;
  platform::ConsoleLine(line);
  LogLine(run.log, LogClass::Normal, line);
  StopProgram(kUnclearAddressStatus);
}

// Without -h the first path definition whose pattern begins the receiver's
// address as typed chooses the board path; with none it stays as it is.
void ChooseBoardPath(Settings& settings) {
  if (settings.boardPathGiven && !settings.ignoreH) return;
  for (const PathDefinition& definition : settings.paths) {
    if (definition.pattern.empty()) continue;
    if (settings.toAdr.starts_with(definition.pattern.view())) {
      settings.boardPath = definition.boardPath;
      return;
    }
  }
}

// nnnnmmmm.REQ from the receiver's net and node, in the current directory.
// A request file left from an earlier run would be sent again beside this
// packet, so it goes now, whether this run sends requests or not. One that
// will not go (read-only, a directory in the way) stops the run before the
// packet is made: the old requests must not go out with the new ones, and
// the host keeps its buffer for a run that can do it right.
void PrepareRequestFile(Run& run, BufferRunAreas& areas) {
  namespace o = packet_offset;
  Text<12>& name = areas.addresses.requestFileName;
  name = HexWord(areas.packetHeader.word(o::destNet));
  name.append(HexWord(areas.packetHeader.word(o::destNode)).view());
  name.append(".REQ");
  const std::string path = platform::FindNameIgnoringCase("", name.view());
  const int code = platform::DeleteFile(path);
  if (code != 0 && code != platform::kErrFileNotFound) {
    StopWithFileError(run.log, "Kann " + platform::FullPath(path) + " nicht erstellen", code);
  }
}

// A buffer that cannot be opened, or not read to its end, gives no packet:
// a packet without the buffer's mail, or with only part of it, would be
// sent as if it were all, and the host would drop its outgoing mail. The
// host gets the error code as exit status and keeps the buffer.
[[noreturn]] void StopInputNotRead(Run& run, BufferConversion& conversion, platform::File& input, int code) {
  conversion.packet.close();
  platform::DeleteFile(conversion.packetPath);
  input.close();
  StopWithFileError(run.log, "Fehler beim Lesen von " + conversion.inputPath, code);
}

// Whether the body of the header just read runs past the end of the buffer,
// measured as the text copy reads it. Such a LEN would swallow whatever
// follows, the next mails too, into this one's text, for this one's
// receiver; and what is not there would be sent as if it were. The block's
// file offset must be current.
bool BodyRunsPastEnd(const InputBlock& block, std::uint64_t inputSize, std::int32_t bodyLength) {
  const std::uint64_t at = std::uint64_t{block.textBlockOffset} + block.position;
  const std::uint64_t left = inputSize > at ? inputSize - at : 0;
  return BodyBytesFromHere(block, bodyLength) > left;
}

void ShowMessageCount(std::uint32_t count) {
  // Called per message: no count text is made for output that is no screen.
  if (!platform::StdoutIsTerminal()) return;
  std::string text(ZeroPadded(count, 1).view());
  text += '\r';
  platform::ProgressWrite(text);
}

// The packet header from the two addresses of the settings, and the address
// texts the messages are written with. Stops the run on an address or point
// net it cannot read.
void MakePacketHeader(Run& run, BufferRunAreas& areas) {
  Settings& settings = run.settings;
  PacketHeader& header = areas.packetHeader;
  header.bytes.fill(0);

  FidoAddress sender;
  if (!ParseFidoAddress(settings.fromAdr.view(), sender)) {
    StopUnclear(run, settings.fromAdr.view(), ": Absenderadresse unklar");
  }
  FidoAddress receiver;
  if (!ParseFidoAddress(settings.toAdr.view(), receiver)) {
    StopUnclear(run, settings.toAdr.view(), ": Empf\x84ngeradresse unklar");
  }
  FillNewPacketHeader(header, sender, receiver, settings.start, settings.productCode.view(),
                      settings.packetPassword.view());
  PacketAddresses& addresses = areas.addresses;
  addresses.zoneCrossing = sender.zone != receiver.zone || settings.forceIntl;
  if (!settings.pointNet.empty() && !ApplyFakePointNet(header, settings.pointNet.view())) {
    StopUnclear(run, settings.pointNet.view(), ": Pointnetz unklar");
  }
  addresses.receiver3D = FormatFidoAddress3D(HeaderReceiver(header));
  addresses.receiver4D = FormatFidoAddress4D(HeaderReceiver(header));
  addresses.sender3D = FormatFidoAddress3D(HeaderSender(header));
  addresses.sender4D = FormatFidoAddress4D(HeaderSender(header));
}

// Creates the packet outFile and writes its header.
void StartPacket(Run& run, BufferConversion& conversion, const PacketHeader& header, const std::string& outFile) {
  const int code = conversion.packet.createNoFollow(outFile);
  if (code != 0) StopWithFileError(run.log, "Kann " + outFile + " nicht schreiben", code);
  WritePacket(run.log, conversion, header.bytes.data(), header.bytes.size());
}

// The size of the opened buffer. The size tells whether a body fits into
// the buffer; a buffer whose size is not known cannot be checked, and is
// not read.
std::uint64_t BufferSizeOrStop(Run& run, BufferConversion& conversion, BufferInput& opened) {
  platform::File& input = opened.file;
  if (opened.openError != 0) StopInputNotRead(run, conversion, input, opened.openError);
  std::uint64_t inputSize = 0;
  const int code = input.size(inputSize);
  if (code != 0) StopInputNotRead(run, conversion, input, code);
  return inputSize;
}

// Reads the header of the next mail into table. Returns false at the end of
// what can be read, with cutOff set when the buffer's end cut a header off;
// a header of more lines than a header may hold stops the run as a faulty
// buffer.
bool ReadMailHeader(Run& run, BufferConversion& conversion, InputBlock& block, HeaderLineTable& table, bool& cutOff) {
  table.clear();
  const HeaderRead read = ReadHeaderLines(block, table);
  if (read == HeaderRead::tooLong) StopFaultyBuffer(run.log, conversion);
  if (read != HeaderRead::complete) {
    cutOff = read == HeaderRead::cutOff;
    return false;
  }
  return true;
}

// Checks the LEN of the header just read against the end of the buffer and
// returns it.
std::int32_t CheckedBodyLength(Run& run, BufferConversion& conversion, InputBlock& block, std::uint64_t inputSize,
                               const HeaderLineTable& table) {
  // The block in the buffer changes only with a refill: while none took
  // place since the last message, its file offset is the one known.
  const bool blockChanged = block.refilled;
  block.refilled = false;
  if (blockChanged) block.textBlockOffset = static_cast<std::uint32_t>(BlockFileOffset(block));
  // Before anything of the mail is done: the packet keeps the mails
  // before it, as with every faulty buffer.
  const std::int32_t bodyLength = HeaderBodyLength(table);
  if (BodyRunsPastEnd(block, inputSize, bodyLength)) StopFaultyBuffer(run.log, conversion);
  return bodyLength;
}

// One ZConnect mail whose header is in table: its distribution list
// expanded, then one packed message per receiver.
void ConvertMail(Run& run, BufferRunAreas& areas, BufferConversion& conversion, HeaderLineTable& table,
                 std::int32_t bodyLength) {
  conversion.message.reset();
  conversion.message.bodyLength = bodyLength;
  ExpandDistributionList(run.settings, run.log, table, conversion.message.listExpanded);
  ++conversion.messagesRead;
  ShowMessageCount(conversion.messagesRead);

  // Each call handles one receiver; a header cannot ask for more calls
  // than it has lines, however the converter counts them.
  std::size_t callsLeft = table.count() + 1;
  bool done = false;
  while (!done && callsLeft-- > 0) {
    ++conversion.packedMessages;
    done = ConvertZConnectMessage(run, areas, conversion, table);
  }
  if (conversion.message.written) ++conversion.messagesConverted;
}

// Converts the mails of the buffer input, inputSize bytes, one after the
// other. Returns whether the buffer's end cut a header off.
bool ConvertMails(Run& run, BufferRunAreas& areas, BufferConversion& conversion, platform::File& input,
                  std::uint64_t inputSize) {
  InputBlock& block = areas.input;
  StartInput(block, input);
  AdvanceInput(block, block.position);
  block.textBlockOffset = 0;
  block.position = 0;
  HeaderLineTable table;
  bool cutOff = false;
  while (block.position < block.count && ReadMailHeader(run, conversion, block, table, cutOff)) {
    const std::int32_t bodyLength = CheckedBodyLength(run, conversion, block, inputSize, table);
    ConvertMail(run, areas, conversion, table, bodyLength);
  }
  return cutOff;
}

}  // namespace

BufferInput OpenBufferInput(const std::string& path) {
  BufferInput input;
  input.openError = input.file.openReadPlainFile(path, input.notPlainFile);
  return input;
}

BufferRunCounts ConvertBuffer(Run& run, BufferRunAreas& areas, const std::string& inFile, const std::string& outFile) {
  BufferInput input = OpenBufferInput(inFile);
  return ConvertBuffer(run, areas, input, inFile, outFile);
}

BufferRunCounts ConvertBuffer(Run& run, BufferRunAreas& areas, BufferInput& opened, const std::string& inFile,
                              const std::string& outFile) {
  MakePacketHeader(run, areas);
  ChooseBoardPath(run.settings);
  LogPacketHeader(run.log, areas.packetHeader, outFile, run.settings.boardPath.view(), run.productNames);
  LogLine(run.log, LogClass::Normal, "");
  PrepareRequestFile(run, areas);

  BufferConversion conversion;
  conversion.packetPath = outFile;
  conversion.inputPath = inFile;
  StartPacket(run, conversion, areas.packetHeader, outFile);

  platform::File& input = opened.file;
  const std::uint64_t inputSize = BufferSizeOrStop(run, conversion, opened);
  if (inputSize == 0) {
    FinishPacket(run.log, conversion);
    input.close();
    return {};
  }

  const bool cutOff = ConvertMails(run, areas, conversion, input, inputSize);
  if (areas.input.readError != 0) StopInputNotRead(run, conversion, input, areas.input.readError);
  // A header the buffer's end cuts off is a mail that would be lost, and a
  // buffer of some bytes without a single mail is no buffer the host wrote:
  // either way status 0 would let the host delete its outgoing mail as sent.
  if (cutOff || conversion.messagesRead == 0) StopFaultyBuffer(run.log, conversion);

  FinishPacket(run.log, conversion);
  input.close();
  areas.input.file = nullptr;
  platform::ConsoleLine("");
  return BufferRunCounts{conversion.messagesRead, conversion.messagesConverted, conversion.messagesCreated};
}

}  // namespace quenlix

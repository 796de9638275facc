#include "app/show_file.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "app/show_buffer.h"
#include "app/show_listing.h"
#include "app/show_packet.h"
#include "base/little_endian.h"
#include "config/settings.h"
#include "fido_to_zc/charset/decoding.h"
#include "fido_to_zc/packet_run_areas.h"
#include "formats/header_line_table.h"
#include "formats/input_reader.h"
#include "formats/packet_header.h"
#include "formats/product_names.h"
#include "platform/console.h"
#include "platform/files.h"

namespace quenlix {

namespace {

constexpr std::size_t kVersionWordEnd = packet_offset::packetVersion + 2;

// The work areas of a listing, reserved once for all files.
struct ShowAreas {
  PacketRunAreas packet;  // header, message buffer, block reader, line table
  HeaderLineTable headerLines;
  // No PCFILE is read, so product codes are shown without names.
  ProductNames productNames;
  CharsetDecoder decoder;  // names, subjects and kludges in declared sets
};

enum class FileContent { packet, buffer, empty, unknown };

// A buffer begins with a header line, name (printable, no blank), colon,
// and a CR somewhere behind it in the first block; empty lines before it
// are skipped by the reader as well.
bool StartsWithHeaderLine(const InputBlock& input) {
  std::uint32_t i = 0;
  while (i < input.count && (input.buffer[i] == '\r' || input.buffer[i] == '\n')) ++i;
  const std::uint32_t nameStart = i;
  while (i < input.count && input.buffer[i] > ' ' && input.buffer[i] < 0x7F && input.buffer[i] != ':') ++i;
  if (i == nameStart || i >= input.count || input.buffer[i] != ':') return false;
  return std::memchr(input.buffer.data() + i, '\r', input.count - i) != nullptr;
}

// Told by the first block. A packet's header text bytes never make a
// header line, and a text buffer never holds the zero byte of a version
// word, so the order of the two tests hardly matters; the packet's is the
// firmer one and goes first.
FileContent ContentOf(const InputBlock& input) {
  if (input.count == 0) return FileContent::empty;
  if (input.count >= kVersionWordEnd && GetWord(input.buffer.data() + packet_offset::packetVersion) == kPacketVersion) {
    return FileContent::packet;
  }
  if (StartsWithHeaderLine(input)) return FileContent::buffer;
  return FileContent::unknown;
}

void ShowUnknown(const InputBlock& input, std::string_view path, std::uint64_t size) {
  ShowDamageLine(VisibleText(path) + ": neither a FidoNet packet nor a ZConnect buffer, " + DecimalText(size) +
                 " bytes");
  // The -fz run takes such a file for a faulty packet: the word it looks
  // at tells the sysop why.
  if (input.count >= kVersionWordEnd) {
    ShowField("Version:", DecimalText(GetWord(input.buffer.data() + packet_offset::packetVersion)) +
                              " (word at offset 18; a packet has 2)");
  }
}

// Lists one file; 0 or the DOS error of a failed open or read.
int ShowFile(ShowAreas& areas, const std::string& path) {
  platform::File file;
  std::uint64_t size = 0;
  int code = file.openRead(path);
  if (code == 0) code = file.size(size);
  if (code != 0) return code;
  InputBlock& input = areas.packet.input;
  StartInput(input, file);
  AdvanceInput(input, input.position);
  input.position = 0;
  if (input.readError != 0) return input.readError;

  switch (ContentOf(input)) {
    case FileContent::packet:
      code = ShowPacket(areas.packet, areas.productNames, areas.decoder, file, path, size);
      break;
    case FileContent::buffer: code = ShowBuffer(input, areas.headerLines, path, size); break;
    case FileContent::empty: platform::ConsoleLine(VisibleText(path) + ": empty, 0 bytes"); break;
    case FileContent::unknown: ShowUnknown(input, path, size); break;
  }
  // Whichever listing ran, the reader lets go of the file, which ends
  // with this call.
  input.file = nullptr;
  return code;
}

}  // namespace

int ShowFiles(int count, const char* const* names) {
  std::unique_ptr<ShowAreas> areas(new (std::nothrow) ShowAreas);
  if (!areas) {
    platform::ConsoleLine("Out of memory");
    return platform::kErrNoMemory;
  }
  int status = 0;
  TakeShowDamage();
  for (int i = 0; i < count; ++i) {
    if (i > 0) platform::ConsoleLine("");
    const std::string path = names[i];
    int code = ShowFile(*areas, path);
    if (code != 0) {
      platform::ConsoleLine(VisibleText(path) + ": cannot be read, error " + DecimalText(static_cast<unsigned>(code)));
    }
    if (TakeShowDamage() && code == 0) code = kShowDamagedStatus;
    if (status == 0) status = code;
  }
  // The listing is the result: one that did not reach its reader whole is
  // no success either.
  if (const int written = platform::ConsoleWriteError(); written != 0 && status == 0) status = written;
  return status;
}

}  // namespace quenlix

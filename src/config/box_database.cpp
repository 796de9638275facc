#include "config/box_database.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "base/text_utils.h"
#include "config/box_table_format.h"
#include "config/run.h"
#include "platform/console.h"
#include "platform/files.h"

namespace quenlix {

bool ParseBoxHeader(const std::uint8_t (&bytes)[kBoxHeaderSize], BoxTableHeader& header) {
  if (std::memcmp(bytes + kBoxSignatureOffset, kBoxSignature, sizeof kBoxSignature) != 0) return false;
  header.recordCount = GetLong(bytes + kBoxRecordCountOffset);
  // The host keeps N in a word but only ever uses its low byte.
  header.fieldCount = static_cast<std::size_t>(bytes[kBoxLastFieldOffset]) + 1;
  header.recordSize = GetWord(bytes + kBoxRecordSizeOffset);
  return true;
}

BoxField ParseBoxField(const std::uint8_t* descriptor, std::uint32_t start) {
  BoxField field;
  std::size_t length = descriptor[kBoxDescriptorNameOffset];
  if (length > kBoxDescriptorNameMax) length = kBoxDescriptorNameMax;
  field.name = std::string_view(reinterpret_cast<const char*>(descriptor + kBoxDescriptorNameOffset + 1), length);
  field.width = GetWord(descriptor + kBoxDescriptorWidthOffset);
  field.start = start;
  return field;
}

bool FindBoxLayout(const BoxField* fields, std::size_t count, std::uint16_t recordSize, BoxTableLayout& layout) {
  const BoxField* boxName = nullptr;
  const BoxField* netType = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    if (fields[i].name == "BOXNAME") boxName = &fields[i];
    if (fields[i].name == "NETZTYP") netType = &fields[i];
  }
  if (boxName == nullptr || netType == nullptr) return false;
  // Each field needs at least its first byte (length byte, type number)
  // inside the record.
  if (boxName->start >= recordSize || netType->start >= recordSize) return false;
  layout.recordSize = recordSize;
  layout.boxNameStart = boxName->start;
  layout.boxNameWidth = boxName->width;
  layout.netTypeStart = netType->start;
  return true;
}

bool BoxRecordPattern(const std::uint8_t* record, const BoxTableLayout& layout, Text<32>& pattern) {
  if (record[0] == kBoxStatusDeleted) return false;
  if (record[layout.netTypeStart] != kBoxNetTypeFido) return false;
  // A length byte that claims more than its field, or the record, holds is
  // cut at the field's end: the bytes behind it belong to the next field.
  std::size_t length = record[layout.boxNameStart];
  std::size_t room = layout.recordSize - layout.boxNameStart - 1;
  std::size_t fieldRoom = layout.boxNameWidth > 0 ? layout.boxNameWidth - 1u : 0u;
  if (room > fieldRoom) room = fieldRoom;
  if (length > room) length = room;
  std::string_view name(reinterpret_cast<const char*>(record + layout.boxNameStart + 1), length);
  // 99:99 is the host's dummy zone for boxes that are not real FidoNet nodes.
  if (name.starts_with("99:99")) return false;
  pattern = name;
  return true;
}

namespace {

// Reads the descriptors and locates the two fields; false when the table has
// more fields than the host ever writes, lacks one of them, or ends inside
// its descriptor table.
bool ReadLayout(platform::File& file, const BoxTableHeader& header, BoxTableLayout& layout) {
  if (header.fieldCount > kBoxMaxFields) return false;
  std::uint8_t descriptors[kBoxMaxFields * kBoxDescriptorSize];
  const std::size_t size = header.fieldCount * kBoxDescriptorSize;
  std::size_t got = 0;
  if (file.read(descriptors, size, got) != 0 || got < size) return false;
  BoxField fields[kBoxMaxFields];
  std::uint32_t start = 1;  // after the status byte
  for (std::size_t i = 0; i < header.fieldCount; ++i) {
    fields[i] = ParseBoxField(descriptors + i * kBoxDescriptorSize, start);
    start += fields[i].width;
  }
  return FindBoxLayout(fields, header.fieldCount, header.recordSize, layout);
}

// Walks the records through one block buffer; a record cut by the end of the
// file ends the walk, and what was read before it counts.
void AddBoxDefinitions(platform::File& file, const BoxTableHeader& header, const BoxTableLayout& layout, Settings& s) {
  std::vector<std::uint8_t> block(65536);
  std::size_t pos = 0, end = 0;
  bool atEnd = false;
  for (std::uint32_t i = 0; i < header.recordCount; ++i) {
    if (end - pos < layout.recordSize) {
      if (atEnd) return;
      std::memmove(block.data(), block.data() + pos, end - pos);
      end -= pos;
      pos = 0;
      std::size_t got = 0;
      if (file.read(block.data() + end, block.size() - end, got) != 0) return;
      if (got < block.size() - end) atEnd = true;
      end += got;
      if (end < layout.recordSize) return;
    }
    Text<32> pattern;
    if (BoxRecordPattern(block.data() + pos, layout, pattern)) {
      PathDefinition definition;
      definition.pattern = pattern;
      s.paths.push_back(definition);
    }
    pos += layout.recordSize;
  }
}

// 0, the system's error number, or kBoxBadTable for a wrong signature or a
// header cut short.
int OpenBoxTable(platform::File& file, const std::string& path, BoxTableHeader& header) {
  int result = file.openRead(path);
  if (result != 0) return result;
  std::uint8_t bytes[kBoxHeaderSize];
  std::size_t got = 0;
  result = file.read(bytes, sizeof bytes, got);
  if (result != 0) return result;
  if (got < sizeof bytes || !ParseBoxHeader(bytes, header)) return kBoxBadTable;
  return 0;
}

}  // namespace

void ReadBoxDatabase(Run& run) {
  Settings& s = run.settings;
  const bool mayAdd = s.paths.empty();
  const std::string path = platform::FindNameIgnoringCase(s.xpDir, "BOXEN.DB1");

  platform::File file;
  BoxTableHeader header;
  int result = OpenBoxTable(file, path, header);
  if (result != 0) {
    file.close();
    std::string line = IntToText(result).str();
    line +=
        ": Fehler beim \x99"
        "ffnen von ";
    line += path;
    platform::ConsoleLine(line);
    // The user should see the line before the screen fills; a host that
    // runs us without a terminal does not wait.
    platform::WaitForEnter();
    return;
  }
  BoxTableLayout layout;
  if (mayAdd && ReadLayout(file, header, layout)) AddBoxDefinitions(file, header, layout, s);
  file.close();  // a read-only file: nothing to lose when closing fails
}

}  // namespace quenlix

#include "zc_to_fido/distribution_list.h"

#include <algorithm>
#include <string>

#include "base/replacing_append.h"
#include "base/run_log.h"
#include "base/text_utils.h"
#include "platform/console.h"
#include "platform/files.h"
#include "zc_to_fido/import_buffer.h"

namespace quenlix {

namespace {

constexpr std::size_t kListLine = LineText::capacity;
constexpr std::size_t kTextOffset = 34;  // the text stands behind the fixed part
constexpr std::size_t kCopyBlock = 4096;

// Removes line index (0-based); the lines behind it move up. Its storage
// goes to the end of the table for reuse.
void RemoveLine(HeaderLineTable& table, std::size_t index) {
  auto first = table.lines.begin() + static_cast<std::ptrdiff_t>(index);
  std::rotate(first, first + 1, table.lines.begin() + static_cast<std::ptrdiff_t>(table.used));
  --table.used;
}

// Moves the lines from index from up to the end of the table to index; the
// lines that stood there follow them. One pass, however long the list.
void BringToPlace(HeaderLineTable& table, std::size_t index, std::size_t from) {
  auto begin = table.lines.begin();
  std::rotate(begin + static_cast<std::ptrdiff_t>(index), begin + static_cast<std::ptrdiff_t>(from),
              begin + static_cast<std::ptrdiff_t>(table.used));
}

// The list's name from the receiver "[name]@box": without the "[", cut at
// the first "@", without trailing blanks and "]", trimmed.
Text<80> ListName(std::string_view value) {
  Text<80> name(value.substr(1));
  std::size_t at = name.view().find('@');
  if (at != std::string_view::npos) name.truncate(at);
  while (!name.empty() && (name.back() == ' ' || name.back() == ']')) name.truncate(name.size() - 1);
  TrimBlanks(name);
  return name;
}

// A member line goes into a header line and, with CREATEZER, into the
// host's import buffer: a NUL would cut it in every C-string reader and a
// CR would split the header there, so both stand in as 0x14, the byte the
// buffer reader shows for a NUL.
void MakeHeaderSafe(std::string& line) {
  for (char& c : line) {
    if (c == '\0' || c == '\r') c = '\x14';
  }
}

bool IsMarkedReceiver(const LineText& line) {
  return line.size() >= 4 && line[1] == kConsumedReceiverMark && UpperCaseChar(line[0]) == 'E' &&
         UpperCaseChar(line[2]) == 'P' && line[3] == ':';
}

// Any receiver line, handled or not, in any case of its name.
bool IsReceiverLine(const LineText& line) {
  if (line.size() < 4 || line[3] != ':') return false;
  if (UpperCaseChar(line[0]) != 'E' || UpperCaseChar(line[2]) != 'P') return false;
  return UpperCaseChar(line[1]) == 'M' || line[1] == kConsumedReceiverMark;
}

// The index of the first receiver line, or the table's count when there is
// none.
std::size_t FirstReceiverIndex(const HeaderLineTable& table) {
  std::size_t index = 0;
  while (index < table.count() && !table.line(index).starts_with("EMP:")) ++index;
  return index;
}

// Opens VERTEIL.DAT and reads it up to the line of the list "[name]", in any
// case. False, with its log line, when there is no such file or list.
bool FindListInFile(const Settings& settings, RunLog& log, std::string_view name, platform::TextReader& reader,
                    std::string& line) {
  LineText key("[");
  key.append(name);
  key.append(']');
  key = UpperCase(key);

  if (reader.open(platform::FindNameIgnoringCase(settings.xpDir, "VERTEIL.DAT")) != 0) {
    LogLine(log, LogClass::Normal, "VERTEIL.DAT nicht gefunden");
    return false;
  }
  line.reserve(kListLine);
  while (reader.readLine(line, kListLine)) {
    UpperCaseInPlace(line.data(), line.size());
    if (line.starts_with(key.view())) return true;
  }
  reader.close();
  LogLine(log, LogClass::Normal, "Verteiler in der Datei VERTEIL.DAT nicht gefunden");
  return false;
}

// Adds an EMP line for each member line of the list, up to its empty line,
// at the end of the table.
void AddMembers(RunLog& log, HeaderLineTable& table, std::string_view name, platform::TextReader& reader,
                std::string& line) {
  LineText member;
  while (reader.readLine(line, kListLine) && !line.empty()) {
    // A header holds only so many lines; the members beyond them are named
    // as not sent rather than dropped without a word.
    if (table.full()) {
      std::string tooMany = "Zu viele Empf\x84nger im Verteiler [";
      tooMany += name;
      tooMany += "]: ab ";
      tooMany += line;
      tooMany += " nicht gesendet";
      LogLine(log, LogClass::Normal, tooMany);
      platform::ConsoleLine(tooMany);
      break;
    }
    MakeHeaderSafe(line);
    LogLine(log, LogClass::Normal, line);
    member = "EMP: ";
    member.append(line);
    table.add(member.view());
  }
}

}  // namespace

bool ExpandDistributionList(const Settings& settings, RunLog& log, HeaderLineTable& table, bool& listExpanded) {
  listExpanded = false;
  const std::size_t index = FirstReceiverIndex(table);
  if (index == table.count()) return true;
  // The receiver behind "EMP: ".
  std::string_view receiverLine = table.line(index).view();
  Text<80> value(receiverLine.substr(std::min<std::size_t>(5, receiverLine.size())));
  if (value.front() != '[') return true;

  Text<80> name = ListName(value.view());
  std::string line = "Bearbeite Verteiler [";
  line += name.view();
  line += ']';
  LogLine(log, LogClass::Normal, line);

  platform::TextReader reader;
  if (!FindListInFile(settings, log, name.view(), reader, line)) return false;

  listExpanded = true;
  RemoveLine(table, index);
  // The members are gathered at the end of the table and then brought to
  // the list's place in one move, in file order.
  const std::size_t firstMember = table.count();
  AddMembers(log, table, name.view(), reader, line);
  reader.close();
  BringToPlace(table, index, firstMember);
  LogLine(log, LogClass::Normal, "");
  return true;
}

namespace {

// The copy for the import buffer, all or nothing. Returns 0 or the DOS error
// and in failedPath the file it concerns.
int AppendDistributionMail(const Settings& settings, const MessageBuffer& message, const HeaderLineTable& table,
                           std::string_view messageId, std::uint32_t textLength, const LineText& receiverLine,
                           const std::string& scratchPath, const std::string& importBuffer, std::string& failedPath) {
  // The text goes through MAIL.TMP, whose size is the LEN of the copy.
  failedPath = scratchPath;
  {
    platform::File scratch;
    if (int code = scratch.createNoFollow(scratchPath); code != 0) return code;
    if (int code = scratch.write(message.bytes.data() + kTextOffset, textLength); code != 0) return code;
    if (int code = scratch.close(); code != 0) return code;
  }
  platform::File scratch;
  if (int code = scratch.openRead(scratchPath); code != 0) return code;
  std::uint64_t scratchSize = 0;
  if (int code = scratch.size(scratchSize); code != 0) return code;

  failedPath = importBuffer;
  ReplacingAppend mail;
  if (int code = mail.open(importBuffer); code != 0) return code;

  mail.write(receiverLine.view());
  mail.write("\r\n");
  for (std::size_t i = 0; i < table.count(); ++i) {
    const LineText& line = table.line(i);
    if (IsReceiverLine(line)) continue;
    if (line.starts_with("LEN: ")) {
      mail.write("LEN: ");
      mail.write(std::to_string(scratchSize));
    } else if (line.starts_with("MID: ")) {
      mail.write("MID: ");
      mail.write(messageId);
    } else {
      mail.write(line.view());
    }
    mail.write("\r\n");
  }
  // X-XP-ARC marks the host's own copy of a personal mail; a board copy
  // gets the to-name that the host's board mails carry.
  mail.write(receiverLine.view().find('@') != std::string_view::npos ? "X-XP-ARC:\r\n" : "X-XP-FTO: Alle\r\n");
  mail.write("\r\n");

  char block[kCopyBlock];
  for (;;) {
    std::size_t got = 0;
    if (int code = scratch.read(block, sizeof block, got); code != 0) {
      mail.rollBack();
      failedPath = scratchPath;
      return code;
    }
    if (got == 0) break;
    mail.write(block, got);
  }
  scratch.close();
  if (int code = mail.commit(); code != 0) return code;

  failedPath = ImportMarkPath(settings);
  return MarkImportBufferFilled(settings);
}

}  // namespace

void WriteDistributionMail(const Settings& settings, RunLog& log, const MessageBuffer& message,
                           const HeaderLineTable& table, std::string_view messageId, std::uint32_t textLength) {
  const std::size_t room = message.bytes.size() - kTextOffset;
  if (textLength > room) textLength = static_cast<std::uint32_t>(room);

  // The receiver of this call is the last handled one; it goes first, as
  // an EMP line again.
  const LineText* marked = nullptr;
  for (std::size_t i = 0; i < table.count(); ++i) {
    if (IsMarkedReceiver(table.line(i))) marked = &table.line(i);
  }
  if (marked == nullptr) return;  // no receiver handled: nothing to copy
  LineText receiverLine = *marked;
  receiverLine.at(1) = 'M';

  const std::string importBuffer = ImportBufferPath(settings, settings.testMode);
  std::string line = "Schreibe Verteiler-Mail: ";
  line += importBuffer;
  LogLine(log, LogClass::All, line);
  line = " ";
  line += receiverLine.view();
  LogLine(log, LogClass::All, line);

  const std::string scratchPath = platform::FindNameIgnoringCase(settings.programDir, "MAIL.TMP");
  std::string failedPath;
  int code = AppendDistributionMail(settings, message, table, messageId, textLength, receiverLine, scratchPath,
                                    importBuffer, failedPath);
  platform::DeleteFile(scratchPath);
  // The packed message is sent all the same; only the host's copy is
  // missing, and the user must learn that.
  if (code != 0) ReportFileError(log, "Kann " + failedPath + " nicht schreiben", code);
}

}  // namespace quenlix

#include "zc_to_fido/import_buffer.h"

#include "base/run_log.h"
#include "base/whole_append.h"
#include "platform/console.h"
#include "platform/files.h"

namespace quenlix {

namespace {

constexpr std::size_t kBoxListLine = 32;

std::string InHostAutoexec(const Settings& settings, std::string_view name) {
  std::string relative = "AUTOEXEC/";
  relative += name;
  return platform::FindNameIgnoringCase(settings.xpDir, relative);
}

// A file that is not there is no problem when it was to go anyway.
bool DeletedOrMissing(const std::string& path) {
  int code = platform::DeleteFile(path);
  return code == 0 || code == platform::kErrFileNotFound || code == platform::kErrPathNotFound;
}

}  // namespace

std::string ImportBufferPath(const Settings& settings, bool testName) {
  return InHostAutoexec(settings, testName ? "QUENLIX.TMP" : "QUENLIX.ZER");
}

std::string BoxListPath(const Settings& settings) { return InHostAutoexec(settings, "QUENLIX.BAK"); }

std::string ImportMarkPath(const Settings& settings) { return InHostAutoexec(settings, "EDATUM.CTD"); }

int MarkImportBufferFilled(const Settings& settings) { return CreateEmptyFile(ImportMarkPath(settings)); }

void ClearImportBuffer(const Settings& settings, RunLog& log) {
  const std::string boxList = BoxListPath(settings);
  std::string_view toAdr = settings.toAdr.view();
  // While another run puts a mail into the buffer, this one neither
  // deletes the buffer under it nor loses its own line of the box list.
  // Without AUTOEXEC the appends below fail as before.
  platform::DirectoryLock lock;
  lock.lock(platform::DirectoryPart(boxList));

  bool found = false;
  platform::TextReader reader;
  if (reader.open(boxList) == 0) {
    std::string line;
    line.reserve(kBoxListLine);
    while (reader.readLine(line, kBoxListLine)) {
      if (line == toAdr) {
        found = true;
        break;
      }
    }
    reader.close();
  }

  if (found) {
    bool listGone = DeletedOrMissing(boxList);
    bool bufferGone = DeletedOrMissing(ImportBufferPath(settings));
    if (!listGone || !bufferGone) {
      constexpr std::string_view kProblem = "Probleme beim L\x94schen von AUTOEXEC\\QUENLIX.*";
      platform::ScreenWrite(kProblem);
      LogLine(log, LogClass::Normal, kProblem);
    }
    // The list starts again even when the old one would not go.
    CreateEmptyFile(boxList);
  }

  WholeAppend append;
  if (append.open(boxList) != 0) return;
  append.write(toAdr);
  append.write("\r\n");
  append.commit();
}

}  // namespace quenlix

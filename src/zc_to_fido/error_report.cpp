#include "zc_to_fido/error_report.h"

#include <cstdint>

#include "base/date_shift.h"
#include "base/replacing_append.h"
#include "base/run_log.h"
#include "base/text_utils.h"
#include "base/version.h"
#include "base/whole_append.h"
#include "config/run.h"
#include "platform/files.h"
#include "zc_to_fido/file_request.h"
#include "zc_to_fido/import_buffer.h"

namespace quenlix {

namespace {

constexpr std::size_t kCopyBlock = 4096;

// Moves the error list out of the way of the next run, which creates
// QUENLIX.ERR anew. An older kept list is added to, not replaced.
void KeepErrorList(Run& run, const std::string& errorListPath) {
  const std::string kept = platform::FindNameIgnoringCase(run.settings.programDir, "QUENLIX.ER1");
  if (!platform::FileExists(kept)) {
    platform::RenameFile(errorListPath, kept);
    return;
  }
  platform::File in;
  if (in.openRead(errorListPath) != 0) return;
  WholeAppend out;
  if (out.open(kept) != 0) return;
  char block[kCopyBlock];
  for (;;) {
    std::size_t got = 0;
    if (in.read(block, sizeof block, got) != 0) {
      out.rollBack();
      return;
    }
    if (got == 0) break;
    out.write(block, got);
  }
  in.close();
  if (out.commit() == 0) platform::DeleteFile(errorListPath);
}

std::string HeaderLines(const Run& run, std::uint64_t bodyLength) {
  std::string header;
  header.reserve(256);
  header += "EMP: ";
  header += run.settings.reportReceiver.view();
  header += "\r\nABS: QUENLIX\r\nBET: Fehler bei Konvertierung\r\nEDA: ";
  header += ZConnectNow(run).view();
  header += "\r\nROT: \r\nMID: QUENLIX_internal ";
  std::int32_t now = UnixSeconds(0, 0, 0, 0, 0, 0, run.settings.start);
  header += HexLong(static_cast<std::uint32_t>(now)).view();
  header += "\r\nMAILER: QUENLIX Version ";
  header += kProgramVersion;
  header += "\r\nLEN: ";
  header += std::to_string(bodyLength);
  header += "\r\n\r\n";
  return header;
}

// The report did not reach the host: it is named with its code, the list
// is kept, and the run ends with the code, so that the host keeps the
// buffer whose refused mails nobody was told about.
void ReportNotMade(Run& run, const std::string& errorListPath, const std::string& firstLine, int code) {
  ReportFileError(run.log, firstLine, code);
  KeepErrorList(run, errorListPath);
  RememberSurvivedError(run, code);
}

}  // namespace

FieldText ZConnectNow(const Run& run) { return ZConnectDate(run.settings.start, run.settings.timeZone.view()); }

void WriteErrorReport(Run& run, const std::string& errorListPath) {
  std::uint64_t size = 0;
  if (platform::FileSize(errorListPath, size) != 0 || size == 0) return;

  platform::File list;
  if (int code = list.openRead(errorListPath); code != 0) {
    ReportNotMade(run, errorListPath, "Fehler beim Lesen von " + errorListPath, code);
    return;
  }

  const std::string importBuffer = ImportBufferPath(run.settings);
  ReplacingAppend mail;
  if (int code = mail.open(importBuffer); code != 0) {
    list.close();
    ReportNotMade(run, errorListPath, "Kann " + importBuffer + " nicht schreiben", code);
    return;
  }
  mail.write(HeaderLines(run, size));

  // The list was written line by line with CR LF, so its bytes are the body
  // as it is to stand in the mail, and LEN is exactly its size.
  char block[kCopyBlock];
  std::uint64_t copied = 0;
  int readError = 0;
  while (copied < size) {
    std::size_t want = size - copied < sizeof block ? static_cast<std::size_t>(size - copied) : sizeof block;
    std::size_t got = 0;
    readError = list.read(block, want, got);
    if (readError == 0 && got == 0) readError = platform::kErrRead;  // shorter than its size
    if (readError != 0) break;
    mail.write(block, got);
    copied += got;
  }
  list.close();
  if (readError != 0) {
    mail.rollBack();
    ReportNotMade(run, errorListPath, "Fehler beim Lesen von " + errorListPath, readError);
    return;
  }
  if (int code = mail.commit(); code != 0) {
    ReportNotMade(run, errorListPath, "Kann " + importBuffer + " nicht schreiben", code);
    return;
  }

  platform::DeleteFile(errorListPath);
  // Only now, with the whole mail in the buffer: without the mark the host
  // may not look, and the run says so with its status.
  if (int code = MarkImportBufferFilled(run.settings); code != 0) {
    ReportFileError(run.log, "Kann " + ImportMarkPath(run.settings) + " nicht schreiben", code);
    RememberSurvivedError(run, code);
  }
}

}  // namespace quenlix

#include "zc_to_fido/error_list.h"

#include <memory>
#include <string>

#include "base/run_log.h"
#include "config/run.h"
#include "platform/console.h"
#include "platform/files.h"

namespace quenlix {

namespace {

// The list is written a line at a time; a small buffer is plenty and keeps
// the run's memory flat.
constexpr std::size_t kListBufferSize = 4096;

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void CreateErrorList(Run& run) {
  ErrorList& errors = run.errors;
  errors.path = platform::FindNameIgnoringCase(run.settings.programDir, "QUENLIX.ERR");
  errors.log = &run.log;
  errors.unlisted = false;
  // A link in its place is refused: creating the list anew would empty the
  // file it points to, and the report would send that file's bytes to the
  // host as a mail.
  auto file = std::make_unique<platform::OutputFile>(kListBufferSize);
  errors.createError = file->createNoFollow(errors.path);
  if (errors.createError == 0) errors.file = std::move(file);
}

void CloseErrorList(Run& run) {
  // A refused mail that only the console and the run log could name: the
  // host must keep its buffer, so the run does not end with 0.
  if (run.errors.unlisted) RememberSurvivedError(run, run.errors.createError);
  if (!run.errors.file) return;
  // A list that was created but whose lines did not reach the disk: the
  // refused mails it should name would be gone without a word, so the
  // failure is shown and the run does not end with 0.
  const int code = run.errors.file->close();
  run.errors.file.reset();
  if (code != 0) {
    ReportFileError(run.log, "Kann " + run.errors.path + " nicht schreiben", code);
    RememberSurvivedError(run, code);
  }
}

void ErrorListLine(ErrorList& errors, std::string_view text) {
  if (errors.file) {
    errors.file->write(text);
    errors.file->write(kLineEnd);
    return;
  }
  if (errors.createError == 0) return;
  RunLog none;
  RunLog& log = errors.log != nullptr ? *errors.log : none;
  if (!errors.unlisted) {
    ReportFileError(log, "Kann " + errors.path + " nicht erstellen", errors.createError);
    errors.unlisted = true;
  }
  platform::ConsoleLine(text);
  LogLine(log, LogClass::Normal, text);
}

}  // namespace quenlix

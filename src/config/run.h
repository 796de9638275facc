// The run-wide record: what every step of a run shares (settings, tables,
// the run log, the error list), owned by the driver and passed by
// reference. A unit test builds its own. Each direction owns its work areas
// (fido_to_zc/packet_run_areas.h, zc_to_fido/buffer_run_areas.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/run_log.h"
#include "config/settings.h"
#include "config/xlat_tables.h"
#include "formats/product_names.h"
#include "platform/files.h"

namespace quenlix {

// The error list QUENLIX.ERR of the run, created, written and closed through
// zc_to_fido/error_list.h.
struct ErrorList {
  std::string path;  // program directory + QUENLIX.ERR
  std::unique_ptr<platform::OutputFile> file;
  // Why the list could not be created: 0 while it was (or before it was
  // tried). Without a list a refused mail would vanish without a word, so
  // its lines go to the console and to log instead, and unlisted is set.
  int createError = 0;
  RunLog* log = nullptr;
  bool unlisted = false;
  std::uint32_t refusedMails = 0;  // blocks of refused mails, for the report
};

struct Run {
  Settings settings;
  ProductNames productNames;
  XlatTables xlat;
  RunLog log;
  ErrorList errors;
  std::uint32_t outputBufferSize = 32768;

  // The first file error that the run reported and went on past (a packet
  // that could not be opened or read): the program ends with it instead of
  // 0 through the normal end. The host takes 0 for "every packet imported"
  // and deletes them, and the mail of that packet would be gone.
  int survivedErrorCode = 0;
};

// Keeps code as the run's exit status unless an earlier error came first.
inline void RememberSurvivedError(Run& run, int code) {
  if (run.survivedErrorCode == 0) run.survivedErrorCode = code;
}

}  // namespace quenlix

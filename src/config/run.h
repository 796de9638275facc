// The run-wide record: what every step of a run shares (settings, tables,
// the run log, the error list, the screen layout), owned by the driver and
// passed by reference. A unit test builds its own. Each direction owns its
// work areas (fido_to_zc/packet_run.h, zc_to_fido/buffer_run.h).
#pragma once

#include <cstdint>

#include "base/run_log.h"
#include "config/settings.h"
#include "config/xlat_tables.h"
#include "formats/product_names.h"

namespace quenlix {

// Where the packet run draws its cells and counters (screen rows from 1).
struct ScreenLayout {
  int rowLimit = 23;          // window's last row counted from 0, minus 1
  int firstProgressRow = 11;
  int progressRow = 11;
  int progressColumn = 16;
};

struct Run {
  Settings settings;
  ProductNames productNames;
  XlatTables xlat;
  RunLog log;
  ErrorList errors;
  ScreenLayout screen;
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

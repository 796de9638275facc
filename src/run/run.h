// The run-wide record: settings, logs and the work areas, owned by main and
// passed by reference. A unit test builds its own.
#pragma once

#include <cstdint>

#include "config/settings.h"
#include "config/xlat_tables.h"
#include "fido_to_zc/message_fields.h"
#include "packet/input_block.h"
#include "packet/packet_header.h"
#include "run/run_log.h"
#include "run/text.h"

namespace quenlix {

// Where the packet run draws its cells and counters (screen rows from 1).
struct ScreenLayout {
  int rowLimit = 23;          // window's last row counted from 0, minus 1
  int firstProgressRow = 11;
  int progressRow = 11;
  int progressColumn = 16;
};

// Addresses of the current packet, as texts for the message converters.
struct PacketAddresses {
  Text<64> sender3D;
  Text<64> sender4D;
  Text<64> receiver3D;
  Text<64> receiver4D;
  bool zoneCrossing = false;     // -zf: origZone != destZone or FORCEINTL
  Text<12> requestFileName;      // -zf: nnnnmmmm.REQ
};

struct Run {
  Settings settings;
  ProductNames productNames;
  XlatTables xlat;
  RunLog log;
  ErrorList errors;
  ScreenLayout screen;

  // Work areas, reserved once.
  PacketHeader packetHeader;
  PacketAddresses addresses;
  MessageBuffer message;
  InputBlock input;
  MessageLines lines;  // -fz: the line table of the message in MessageBuffer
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

#include "zc_to_fido/faulty_buffer.h"

#include "base/fatal_stop.h"
#include "base/run_log.h"
#include "platform/console.h"
#include "zc_to_fido/buffer_conversion.h"

namespace quenlix {

void StopFaultyBuffer(RunLog& log, BufferConversion& conversion) {
  constexpr int kFaultyBufferStatus = 10;
  // What was converted before the faulty message stays in the packet.
  conversion.packet.close();
  platform::ConsoleLine("");
  platform::ConsoleLine("Fehlerhafter ZConnect-Puffer");
  LogLine(log, LogClass::Normal, "Fehlerhafter ZConnect-Puffer");
  StopProgram(kFaultyBufferStatus);
}

}  // namespace quenlix

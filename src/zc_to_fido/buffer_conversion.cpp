#include "zc_to_fido/buffer_conversion.h"

#include "base/fatal_stop.h"
#include "base/run_log.h"

namespace quenlix {

void StopPacketNotWritten(RunLog& log, BufferConversion& conversion, int code) {
  // A packet cut off in the middle of a message must not be taken for a
  // finished one by a mailer; the host converts the whole buffer again.
  conversion.packet.close();
  platform::DeleteFile(conversion.packetPath);
  StopWithFileError(log, "Kann " + conversion.packetPath + " nicht schreiben", code);
}

void WritePacket(RunLog& log, BufferConversion& conversion, const void* bytes, std::size_t size) {
  conversion.packet.write(bytes, size);
  if (conversion.packet.error() != 0) StopPacketNotWritten(log, conversion, conversion.packet.error());
}

void FinishPacket(RunLog& log, BufferConversion& conversion) {
  static constexpr std::uint8_t kEndMarker[2] = {0, 0};
  WritePacket(log, conversion, kEndMarker, sizeof kEndMarker);
  int error = conversion.packet.close();
  if (error != 0) StopPacketNotWritten(log, conversion, error);
}

}  // namespace quenlix

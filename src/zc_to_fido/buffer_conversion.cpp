#include "zc_to_fido/buffer_conversion.h"

#include "base/run_log.h"
#include "config/run.h"

namespace quenlix {

void StopPacketNotWritten(Run& run, BufferConversion& conversion, int code) {
  // A packet cut off in the middle of a message must not be taken for a
  // finished one by a mailer; the host converts the whole buffer again.
  conversion.packet.close();
  platform::DeleteFile(conversion.packetPath);
  StopWithFileError(run.log, "Kann " + conversion.packetPath + " nicht schreiben", code);
}

void WritePacket(Run& run, BufferConversion& conversion, const void* bytes, std::size_t size) {
  conversion.packet.write(bytes, size);
  if (conversion.packet.error() != 0) StopPacketNotWritten(run, conversion, conversion.packet.error());
}

std::uint8_t* ReservePacket(Run& run, BufferConversion& conversion, std::size_t size) {
  char* place = conversion.packet.reserve(size);
  if (conversion.packet.error() != 0) StopPacketNotWritten(run, conversion, conversion.packet.error());
  return reinterpret_cast<std::uint8_t*>(place);
}

void FinishPacket(Run& run, BufferConversion& conversion) {
  static constexpr std::uint8_t kEndMarker[2] = {0, 0};
  WritePacket(run, conversion, kEndMarker, sizeof kEndMarker);
  int error = conversion.packet.close();
  if (error != 0) StopPacketNotWritten(run, conversion, error);
}

}  // namespace quenlix

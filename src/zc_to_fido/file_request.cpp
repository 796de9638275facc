#include "zc_to_fido/file_request.h"

namespace quenlix {

// Request lines are not written yet; the converter already leaves request
// mails out of the packet.
void WriteFileRequest(Run&, std::string_view) {}

std::int32_t UnixSeconds(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t,
                         std::uint16_t, std::uint16_t) {
  return 0;
}

}  // namespace quenlix

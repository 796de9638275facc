// The --show listing of a FidoNet packet: its header and, in the order the
// packet holds them, the fields of each packed message, read the way the
// -fz run reads them.
#pragma once

#include <cstdint>
#include <string_view>

#include "fido_to_zc/charset/decoding.h"
#include "fido_to_zc/packet_run_areas.h"
#include "formats/product_names.h"
#include "platform/files.h"

namespace quenlix {

// Lists the packet in file, whose size is size and whose first block is in
// areas.input (the caller has read it to tell the packet by its version
// word). The header lines are the run log's, with productNames for the
// product code; the password is shown as set or not, never as text. Each
// message shows its nodes, attributes, date, names, subject, area (or
// netmail), kludge lines and text size; names, subject and kludges of a
// message that declares a set the -fz run decodes are shown decoded by
// decoder. The last line says where the packet ended, properly or cut off
// at which byte offset in which part (a damage line, show_listing.h).
// Reads only; returns 0, or the DOS error of a failed seek or read.
int ShowPacket(PacketRunAreas& areas, const ProductNames& productNames, CharsetDecoder& decoder, platform::File& file,
               std::string_view path, std::uint64_t size);

}  // namespace quenlix

// The --show listing of a ZConnect buffer: each message's header lines and
// the size of its body, read the way the -zf run reads them.
#pragma once

#include <cstdint>
#include <string_view>

#include "formats/header_line_table.h"
#include "formats/input_block.h"

namespace quenlix {

// Lists the buffer whose first block is in input (position 0; the caller
// has read it to tell the buffer by its first header line) and whose file
// is size bytes long. Every message shows its header lines as they stand
// and its body size by the LEN line; the last line says where the buffer
// ended, or that it is faulty (a header line without a colon, a header of
// too many lines: the -zf run stops there), or where it was cut off (byte
// offset, in a header or a body). table is a work area. Reads only;
// returns 0, or the DOS error of a failed read.
int ShowBuffer(InputBlock& input, HeaderLineTable& table, std::string_view path, std::uint64_t size);

}  // namespace quenlix

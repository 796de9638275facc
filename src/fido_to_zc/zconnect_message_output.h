// Writing one converted Fido message as a ZConnect message.
#pragma once

#include <cstdint>

#include "config/settings.h"
#include "fido_to_zc/long_text.h"
#include "fido_to_zc/message_fields.h"
#include "formats/input_block.h"
#include "platform/files.h"

namespace quenlix {

// The header lines in their order and conditions, LEN, the empty line and
// the body: the lines kept in the body, and for a long text its middle
// from the packet (through input) behind its head's lines.
void WriteZConnectMessage(const Settings& settings, InputBlock& input, platform::OutputFile& zconnect,
                          const MessageFields& fields, const MessageLines& lines, const LongText* longText = nullptr);

// The Stichwort lines: one line name + ": " + item for every non-empty
// item of a list whose items are each introduced by a CR.
void WriteListHeaderLines(platform::OutputFile& zconnect, std::string_view name, std::string_view list);
// F-Kludge, F-SeenBy and F-Via lines, taken from the lines whole.
void WriteKludgeHeaderLines(platform::OutputFile& zconnect, const MessageFields& fields, const MessageLines& lines);
void WriteSeenByHeaderLines(platform::OutputFile& zconnect, const MessageFields& fields, const MessageLines& lines);
void WriteViaHeaderLines(platform::OutputFile& zconnect, const MessageFields& fields, const MessageLines& lines);

}  // namespace quenlix

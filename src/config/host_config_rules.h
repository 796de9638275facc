// Line rule of the host's XPOINT.CFG.
#pragma once

#include <string_view>

namespace quenlix {

// key=value as the host writes it: nothing is trimmed, so 'LOGDIR = x' has
// the key "LOGDIR " and is not recognised. False for a line without "=".
// key is returned as written; the caller compares it upper-cased.
bool SplitHostLine(std::string_view line, std::string_view& key, std::string_view& value);

}  // namespace quenlix

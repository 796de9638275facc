// Readers of the host's XPOINT.CFG and ZFIDO.CFG.
#pragma once

namespace quenlix {
struct Run;

// LOGDIR and TIMEZONE from XPDIR + XPOINT.CFG; never fails.
void ReadHostConfig(Run& run);
// BRETTER lines of XPDIR + ZFIDO.CFG replace the path definitions when the
// file exists; stops the program when it exists but cannot be opened.
void ReadZfidoConfig(Run& run);
}  // namespace quenlix

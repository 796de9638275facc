// Reader of QUENLIX.XLT.
#pragma once

namespace quenlix {
struct Run;

// Fills run.xlat from XPDIR + QUENLIX.XLT; never fails.
void ReadXlatTables(Run& run);
}  // namespace quenlix

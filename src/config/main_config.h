// Reader of QUENLIX.CFG and of the product-code list named by PCFILE.
#pragma once

namespace quenlix {
struct Run;

// Sets every default, reads QUENLIX.CFG from the program directory (stops the
// program when it cannot be opened), completes XPDIR, calls ReadBoxDatabase,
// then reads the PCFILE list into the product names.
void ReadMainConfig(Run& run);
}  // namespace quenlix

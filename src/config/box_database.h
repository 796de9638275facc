// Reader of the host's box table BOXEN.DB1.
#pragma once

namespace quenlix {
struct Run;

// Adds one path definition per FidoNet box when the list is empty on entry;
// never stops the program.
void ReadBoxDatabase(Run& run);
}  // namespace quenlix

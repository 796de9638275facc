// The host's converter command line and the usage text.
#pragma once

namespace quenlix {
struct Run;

// Reads parameters 1 to argc-1 into the settings, reads ZFIDO.CFG when due,
// ends the program with status 10 on the parameter error (-zf without ToAdr).
void ParseCommandLine(Run& run, int argc, char** argv);
// The usage text as console lines.
void WriteUsage();
}  // namespace quenlix

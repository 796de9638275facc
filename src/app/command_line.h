// The host's converter command line and the usage text.
#pragma once

namespace quenlix {
struct Run;

// The status of a call that cannot be carried out as given: the host does
// not take it for a run.
inline constexpr int kParameterErrorStatus = 10;

// Reads parameters 1 to argc-1 into the settings, reads ZFIDO.CFG when due,
// and ends the program with the usage text and status 10 on a call that
// cannot be carried out: no direction (an unknown one is an ignored option),
// InFile or OutFile missing, or -zf without FromAdr or ToAdr. Nothing but
// ZFIDO.CFG has been read then, and nothing written.
void ParseCommandLine(Run& run, int argc, char** argv);
// The usage text as console lines.
void WriteUsage();
}  // namespace quenlix

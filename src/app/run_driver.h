// The program's main sequence: configuration, logs, work areas, one
// direction, totals, error report.
#pragma once

namespace quenlix {

// Runs the whole program and returns its exit status (fatal stops exit
// directly). "--version" (the console line "QUENLIX " and the version) and
// "--help" (the usage text) are answered first, alone, with status 0.
int RunProgram(int argc, char** argv);

}  // namespace quenlix

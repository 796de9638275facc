// The program's main sequence: configuration, logs, work areas, one
// direction, totals, error report.
#pragma once

namespace quenlix {

// Runs the whole program and returns its exit status (fatal stops exit
// directly).
int RunProgram(int argc, char** argv);

}  // namespace quenlix

// More ways to run the program than E2eEnv::run offers, for the failure
// tests: a pseudo terminal as its console (the cursor sequences only go to
// a terminal), a set-up step in the child before the program starts (limits,
// a private mount namespace with a read-only or full directory), and a
// signal sent while it runs.
//
// The environment is the one E2eEnv::run gives: QUENLIX_DIR set to the
// program directory, QUENLIX_DIR/XPDIR/CROSSPOINT/XP not inherited, TZ=UTC,
// and LANG=C so that a terminal gets the bytes unconverted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace quenlix::test {

struct ProcessOptions {
  // Working directory; empty means env.workDir().
  std::string workDir;
  // Standard input, output and error on a pseudo terminal of 80 x 25
  // (otherwise output and error are pipes, input is /dev/null).
  bool terminal = false;
  // Runs in the child after fork, before exec; returning false ends the
  // child with status 125 (the set-up failed, not the program).
  std::function<bool()> childSetup;
  // When signal is not 0: polled every millisecond with the output so far;
  // the first time it returns true, the signal goes to the program.
  int signal = 0;
  std::function<bool(const std::string& output)> signalWhen;
};

struct ProcessResult {
  int status = -1;          // exit status, or 128 + signal
  bool signalled = false;   // ended by a signal
  bool signalSent = false;  // the signal of ProcessOptions went out
  std::string out;          // output (terminal: everything the terminal got)
};

ProcessResult RunProcess(const E2eEnv& env, const std::vector<std::string>& args, const ProcessOptions& options);

// Child set-up helpers (for ProcessOptions::childSetup). Each needs a
// private mount namespace, which they make; they return false when the
// system does not allow it.
bool MountReadOnly(const std::string& directory);
bool MountFull(const std::string& directory, unsigned long bytes);

// Whether the child set-up helpers work here (root, or a user namespace
// with mount rights). Probed once in a child process.
bool PrivateMountsAvailable();

}  // namespace quenlix::test

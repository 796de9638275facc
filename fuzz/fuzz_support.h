// Shared parts of the fuzz harnesses: a scratch tree, a run record set up
// the way the run driver leaves it, and the guard around the fatal stop.
//
// The fatal stop (StopProgram) ends the process with exit(), as the host
// expects of a converter. Under libFuzzer an exit in the middle of an input
// counts as a crash, yet for a faulty ZConnect buffer it is the right answer.
// The harnesses are therefore linked with -Wl,--wrap=exit: while an input
// runs inside StopGuard, exit() jumps back to the guard instead of ending
// the process; outside it, exit() is the real one. The jump skips the
// destructors of the frames in between, so the guard closes the files those
// frames left open (anything not open before the input began). The memory
// they held is not freed; the buffer harness, the only one with a stop that
// legitimate input reaches, runs the inputs that will stop in a forked child
// (InChild) and only the others in-process. A file descriptor left open by a run that ended normally
// is a real leak and aborts, which libFuzzer reports with its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "run/run.h"

namespace quenlix::fuzz {

// The scratch tree, made once per process under /dev/shm (or TMPDIR):
//   root/prog/  program directory    root/xp/  host directory (XPDIR)
//   root/work/  current directory of the process (request files land here)
const std::string& ScratchRoot();

// Writes bytes to path, replacing it.
void WriteBytes(const std::string& path, std::string_view bytes);

// A fresh run record with the defaults of the configuration readers, the
// scratch tree's directories, a fixed start date, the run log open on
// /dev/null at level ALL, and FromAdr/ToAdr of a point 2:2426/1000.5 at
// its boss 2:2426/1000.
std::unique_ptr<Run> MakeRun();

// A path definition from its four values.
PathDefinition MakePath(std::string_view pattern, std::string_view boardPath, bool forcePath,
                        bool forceSeenBy);

// Runs body; an exit() inside it ends body early. Returns the exit status
// of that stop, or -1 when body returned normally.
template <typename Body>
int StopGuard(Body&& body);

// Implementation of StopGuard, not for direct use.
int RunGuarded(void (*call)(void*), void* context);

template <typename Body>
int StopGuard(Body&& body) {
  return RunGuarded([](void* c) { (*static_cast<std::remove_reference_t<Body>*>(c))(); }, &body);
}

// Runs body under StopGuard in a forked child and waits for it. For inputs
// that are known to end in the fatal stop: the child's leaked frames die
// with it (the child's coverage does not reach the fuzzer, which is the
// price). A crash or sanitizer report in the child aborts the harness, so
// that libFuzzer keeps the input.
template <typename Body>
void InChild(Body&& body);

int RunInChild(void (*call)(void*), void* context);

template <typename Body>
void InChild(Body&& body) {
  RunInChild([](void* c) { (*static_cast<std::remove_reference_t<Body>*>(c))(); }, &body);
}

// Reads the next byte of a fuzz input as a choice of settings (0 when the
// input is used up) and advances.
std::uint8_t TakeByte(const std::uint8_t*& data, std::size_t& size);

}  // namespace quenlix::fuzz

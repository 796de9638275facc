// Shared parts of the fuzz harnesses: a scratch tree, a run record set up
// the way the run driver leaves it, and the guard around the fatal stop.
//
// A fatal stop (a faulty ZConnect buffer, say) travels up as FatalStop to
// the driver, which ends the program. Here StopGuard stands in for the
// driver: it catches the stop, so the input ends early as it would end the
// run, and the next input begins in the same process. The stop unwinds
// like any exception, so the frames in between close what they opened; a
// file descriptor left open by an input, stopped or not, is a real leak
// and aborts, which libFuzzer reports with its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "config/run.h"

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
PathDefinition MakePath(std::string_view pattern, std::string_view boardPath, bool forcePath, bool forceSeenBy);

// Runs body in the scratch work directory; a fatal stop inside it ends
// body early. Returns the exit status of that stop, or -1 when body
// returned normally.
template <typename Body>
int StopGuard(Body&& body);

// Implementation of StopGuard, not for direct use.
int RunGuarded(void (*call)(void*), void* context);

template <typename Body>
int StopGuard(Body&& body) {
  return RunGuarded([](void* c) { (*static_cast<std::remove_reference_t<Body>*>(c))(); }, &body);
}

// Reads the next byte of a fuzz input as a choice of settings (0 when the
// input is used up) and advances.
std::uint8_t TakeByte(const std::uint8_t*& data, std::size_t& size);

}  // namespace quenlix::fuzz

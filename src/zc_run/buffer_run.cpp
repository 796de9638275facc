/*
 * Returns default counts at once, leaving the run and files untouched.
 */
#include "zc_run/buffer_run.h"

#include "run/run.h"

namespace quenlix {

BufferRunCounts ConvertBuffer(Run&, const std::string&, const std::string&) { return {}; }

}  // namespace quenlix

// The report mail made from the error list, and the bookkeeping of the host's
// import buffer.
#pragma once

#include <string>

namespace quenlix {
struct Run;

// -zf, before the buffer run: the host's import buffer bookkeeping.
void ClearImportBuffer(Run& run);
// After the run (both files closed): a report mail in AUTOEXEC/QUENLIX.ZER
// when the error list at errorListPath is not empty.
void WriteErrorReport(Run& run, const std::string& errorListPath);
}  // namespace quenlix

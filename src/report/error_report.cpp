/*
 * Both calls return at once and leave the run unchanged.
 */
#include "report/error_report.h"

#include "run/run.h"

namespace quenlix {

void ClearImportBuffer(Run&) {}
void WriteErrorReport(Run&, const std::string&) {}

}  // namespace quenlix

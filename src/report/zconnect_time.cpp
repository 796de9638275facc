/*
 * Reads no clock itself, so repeated calls share the run's start time.
 */
#include "report/zconnect_time.h"

#include "base/date_shift.h"
#include "config/run.h"

namespace quenlix {

FieldText ZConnectNow(const Run& run) { return ZConnectDate(run.settings.start, run.settings.timeZone.view()); }

}  // namespace quenlix

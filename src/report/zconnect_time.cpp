/*
 * Formats the stored run start, not the current clock, so calls agree.
 */
#include "report/zconnect_time.h"

#include "base/date_shift.h"
#include "config/run.h"

namespace quenlix {

Text<160> ZConnectNow(const Run& run) { return ZConnectDate(run.settings.start, run.settings.timeZone.view()); }

}  // namespace quenlix

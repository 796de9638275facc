#include "report/zconnect_time.h"

#include "run/date_shift.h"
#include "run/run.h"

namespace quenlix {

Text<160> ZConnectNow(const Run& run) {
  return ZConnectDate(run.settings.start, run.settings.TIMEZONE.view());
}

}  // namespace quenlix

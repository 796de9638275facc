#include "run/run_driver.h"

namespace quenlix {

int RunProgram(int, char**) { return 0; }

}  // namespace quenlix

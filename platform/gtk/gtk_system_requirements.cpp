// The gtk backend asks nothing of the system that a supported one could lack. Main thread.
#include "shell/platform.h"

namespace tarnwick::shell {

Result<void> check_system_requirements() {
  return success();
}

}  // namespace tarnwick::shell

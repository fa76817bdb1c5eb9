// The win32 backend's start-up requirement: the system's icu.dll (Windows 10 version 1903 and
// later), which the program loads itself so that it can say so where it is missing. Main thread.
#include "platform/win32/system_icu.h"
#include "shell/platform.h"

namespace tarnwick::shell {

Result<void> check_system_requirements() {
  return win32::load_system_icu();
}

}  // namespace tarnwick::shell

// The displays as the shell describes them: position, size, work area and scale factor.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "shell/platform.h"

namespace tarnwick::win32 {

// The primary display: the one at the origin, where the taskbar's notification area is.
HMONITOR primary_monitor_handle();
std::optional<shell::MonitorInfo> monitor_info(HMONITOR monitor);
std::vector<shell::MonitorInfo> all_monitors();

}  // namespace tarnwick::win32

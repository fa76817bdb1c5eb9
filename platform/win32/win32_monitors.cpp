#include "platform/win32/win32_monitors.h"

#include "platform/win32/support/wide_text.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/window_style.h"

namespace tarnwick::win32 {

HMONITOR primary_monitor_handle() {
  return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

std::optional<shell::MonitorInfo> monitor_info(HMONITOR monitor) {
  if (monitor == nullptr)
    return std::nullopt;
  MONITORINFOEXW info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(monitor, &info))
    return std::nullopt;
  shell::MonitorInfo result;
  result.name = to_utf8(info.szDevice);
  const RECT& area = info.rcMonitor;
  const RECT& work = info.rcWork;
  result.position = {area.left, area.top};
  result.size = {static_cast<std::uint32_t>(area.right - area.left),
                 static_cast<std::uint32_t>(area.bottom - area.top)};
  result.work_area = {{work.left, work.top},
                      {static_cast<std::uint32_t>(work.right - work.left),
                       static_cast<std::uint32_t>(work.bottom - work.top)}};
  result.scale_factor = scale_factor_from_dpi(dpi_for_monitor(monitor));
  return result;
}

std::vector<shell::MonitorInfo> all_monitors() {
  std::vector<shell::MonitorInfo> monitors;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        auto* list = reinterpret_cast<std::vector<shell::MonitorInfo>*>(data);
        if (auto info = monitor_info(monitor))
          list->push_back(std::move(*info));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

}  // namespace tarnwick::win32

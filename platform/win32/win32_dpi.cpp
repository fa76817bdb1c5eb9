#include "platform/win32/win32_dpi.h"

#include <cstdint>

#include "platform/win32/dpi_awareness.h"
#include "platform/win32/support/system_function.h"
#include "platform/win32/window_style.h"

namespace tarnwick::win32 {
namespace {

using SetContextFunction = BOOL(WINAPI*)(HANDLE);
using SetAwarenessFunction = HRESULT(WINAPI*)(int);
using SetAwareFunction = BOOL(WINAPI*)();
using DpiForWindowFunction = UINT(WINAPI*)(HWND);
using DpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using MetricsForDpiFunction = int(WINAPI*)(int, UINT);

}  // namespace

void apply_process_dpi_awareness() {
  DpiAwarenessFunctions functions;
  if (auto set_context =
          system_function<SetContextFunction>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
    functions.set_process_dpi_awareness_context = [set_context](std::intptr_t context) {
      return set_context(reinterpret_cast<HANDLE>(context)) != FALSE;
    };
  }
  if (auto set_awareness =
          system_function<SetAwarenessFunction>(L"shcore.dll", "SetProcessDpiAwareness")) {
    functions.set_process_dpi_awareness = [set_awareness](int awareness) {
      return SUCCEEDED(set_awareness(awareness));
    };
  }
  if (auto set_aware = system_function<SetAwareFunction>(L"user32.dll", "SetProcessDPIAware")) {
    functions.set_process_dpi_aware = [set_aware] { return set_aware() != FALSE; };
  }
  apply_dpi_awareness(functions);
}

UINT dpi_for_window(HWND window) {
  static const auto get = system_function<DpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
  const UINT dpi = get != nullptr ? get(window) : 0;
  return dpi != 0 ? dpi : kBaseDpi;
}

UINT dpi_for_monitor(HMONITOR monitor) {
  static const auto get = system_function<DpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
  UINT x = 0;
  UINT y = 0;
  // MDT_EFFECTIVE_DPI = 0.
  if (get != nullptr && SUCCEEDED(get(monitor, 0, &x, &y)) && x != 0)
    return x;
  return kBaseDpi;
}

bool adjust_window_rect_for_dpi(RECT& rect, DWORD style, bool has_menu, DWORD ex_style, UINT dpi) {
  static const auto adjust =
      system_function<AdjustForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
  if (adjust != nullptr)
    return adjust(&rect, style, has_menu ? TRUE : FALSE, ex_style, dpi) != 0;
  return AdjustWindowRectEx(&rect, style, has_menu ? TRUE : FALSE, ex_style) != 0;
}

std::uint32_t small_icon_side(UINT dpi) {
  static const auto metric =
      system_function<MetricsForDpiFunction>(L"user32.dll", "GetSystemMetricsForDpi");
  int side = metric != nullptr ? metric(SM_CXSMICON, dpi) : 0;
  if (side <= 0)
    side = MulDiv(GetSystemMetrics(SM_CXSMICON), static_cast<int>(dpi), static_cast<int>(kBaseDpi));
  return side > 0 ? static_cast<std::uint32_t>(side) : 16u;
}

}  // namespace tarnwick::win32

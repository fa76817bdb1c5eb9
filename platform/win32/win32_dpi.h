// Display scaling on Windows: the process-wide awareness (set once, before any window) and the
// per-window and per-monitor DPI queries. The newer functions are looked up by name, so the
// program also starts where they are missing (they answer 96 DPI there).
#pragma once

#include <windows.h>

#include <cstdint>

namespace tarnwick::win32 {

// Declares per-monitor awareness in the order dpi_awareness.h fixes. Main thread, once.
void apply_process_dpi_awareness();

UINT dpi_for_window(HWND window);
UINT dpi_for_monitor(HMONITOR monitor);
// The side of a small icon (the notification area's) at `dpi`, in physical pixels.
std::uint32_t small_icon_side(UINT dpi);
// AdjustWindowRectExForDpi where it exists, AdjustWindowRectEx otherwise.
bool adjust_window_rect_for_dpi(RECT& rect, DWORD style, bool has_menu, DWORD ex_style, UINT dpi);

}  // namespace tarnwick::win32

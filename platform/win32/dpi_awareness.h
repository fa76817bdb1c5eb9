// How the process declares itself aware of each monitor's display scaling, before any window
// exists. The order of attempts is fixed here; the Windows side resolves the three functions by
// name (user32, shcore) and hands them over, so this part needs no Windows header and is tested
// on every build.
#pragma once

#include <cstdint>
#include <functional>

namespace tarnwick::win32 {

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and _PER_MONITOR_AWARE, as the pointer-sized
// values Windows defines them to be.
inline constexpr std::intptr_t kPerMonitorAwareV2Context = -4;
inline constexpr std::intptr_t kPerMonitorAwareContext = -3;
// PROCESS_PER_MONITOR_DPI_AWARE of SetProcessDpiAwareness.
inline constexpr int kProcessPerMonitorDpiAware = 2;

// The scaling functions the system provides; an empty one is missing on this system. Each
// answers whether the call succeeded.
struct DpiAwarenessFunctions {
  std::function<bool(std::intptr_t context)> set_process_dpi_awareness_context;  // user32
  std::function<bool(int awareness)> set_process_dpi_awareness;                  // shcore
  std::function<bool()> set_process_dpi_aware;                                   // user32
};

// Per-monitor version 2 through SetProcessDpiAwarenessContext, falling back to version 1 when
// that call fails; else per-monitor through SetProcessDpiAwareness; else SetProcessDPIAware.
// Results beyond that are ignored. Main thread, once, before any window.
void apply_dpi_awareness(const DpiAwarenessFunctions& functions);

}  // namespace tarnwick::win32

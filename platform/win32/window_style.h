// The Win32 styles and sizes a window description stands for: which frame parts a window has
// (no sizing border when it is not resizable), whether it stays on top, and logical pixels
// turned into physical ones for a monitor's DPI. The style bits are Windows' own numbers; the
// Windows side checks them against <windows.h> at compile time. No Windows header here: tested
// on every build.
#pragma once

#include <cstdint>

#include "shell/platform.h"

namespace tarnwick::win32 {

inline constexpr std::uint32_t kWsPopup = 0x80000000u;
inline constexpr std::uint32_t kWsCaption = 0x00C00000u;
inline constexpr std::uint32_t kWsSysMenu = 0x00080000u;
inline constexpr std::uint32_t kWsThickFrame = 0x00040000u;
inline constexpr std::uint32_t kWsMinimizeBox = 0x00020000u;
inline constexpr std::uint32_t kWsMaximizeBox = 0x00010000u;
inline constexpr std::uint32_t kWsClipChildren = 0x02000000u;
inline constexpr std::uint32_t kWsExTopmost = 0x00000008u;
inline constexpr std::uint32_t kWsExToolWindow = 0x00000080u;
inline constexpr std::uint32_t kWsExAppWindow = 0x00040000u;

// The DPI at which one logical pixel is one physical pixel.
inline constexpr std::uint32_t kBaseDpi = 96;

struct WindowStyle {
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  friend bool operator==(const WindowStyle&, const WindowStyle&) = default;
};

// Decorated windows get a caption and system menu, a sizing border only when resizable, and the
// minimise and maximise boxes they allow (maximise only when resizable); undecorated ones are
// popups. Always-on-top sets the topmost flag; skip_taskbar makes a tool window, otherwise the
// window is an app window. Visibility is not part of the style: windows are shown after they
// are placed. Pure; any thread.
WindowStyle window_style(const shell::WindowAttributes& attributes);

// A monitor DPI as a scale factor: 96 is 1.0, 120 is 1.25, 144 is 1.5, 168 is 1.75.
double scale_factor_from_dpi(std::uint32_t dpi);

// Logical pixels at that scale, rounded to the nearest physical pixel.
std::int32_t to_physical(double logical, double scale_factor);

}  // namespace tarnwick::win32

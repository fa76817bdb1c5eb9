// Whether a window that follows the system gets dark or light frames, and how Windows is told.
// The facts are read on the Windows side (registry, high contrast, build number); the decision
// is here, without a Windows header, so it is tested on every build.
#pragma once

#include <cstdint>
#include <optional>

#include "shell/platform.h"

namespace tarnwick::win32 {

// The first Windows 10 build whose frames can be dark through DwmSetWindowAttribute.
inline constexpr std::uint32_t kFirstDwmDarkFrameBuild = 17763;
// From this build on the attribute is 20 (DWMWA_USE_IMMERSIVE_DARK_MODE); before it, 19.
inline constexpr std::uint32_t kFirstDarkModeAttribute20Build = 18986;
inline constexpr std::uint32_t kDarkModeAttribute = 20;
inline constexpr std::uint32_t kDarkModeAttributeBefore18986 = 19;
// The window property older builds read instead.
inline constexpr const wchar_t* kDarkModeWindowProperty = L"UseImmersiveDarkModeColors";

struct ThemeFacts {
  bool dark_frames_supported = false;
  // The DWORD "AppsUseLightTheme" of the user's Personalize key; unset when it cannot be read.
  std::optional<std::uint32_t> apps_use_light_theme;
  // The system's own dark-mode preference, asked when the value cannot be read.
  bool system_prefers_dark = false;
  bool high_contrast = false;
};

// Dark when supported and the value is 0 (or, unread, the system prefers dark), unless high
// contrast is on. Pure; any thread.
shell::Theme decide_frame_theme(const ThemeFacts& facts);

// How a build is told: the DWM attribute (20, or 19 before build 18986), or the window property.
struct DarkFrameMethod {
  enum class Kind { kDwmAttribute, kWindowProperty };
  Kind kind = Kind::kDwmAttribute;
  std::uint32_t attribute = kDarkModeAttribute;  // kDwmAttribute
};
DarkFrameMethod dark_frame_method(std::uint32_t build);

}  // namespace tarnwick::win32

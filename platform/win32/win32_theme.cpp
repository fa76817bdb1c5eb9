#include "platform/win32/win32_theme.h"

#include <dwmapi.h>

#include <cwchar>

#include "platform/win32/support/system_function.h"
#include "platform/win32/win32_os_version.h"

namespace tarnwick::win32 {
namespace {

// uxtheme's unnamed export 132: whether apps should use dark mode (Windows 10 1809 and later).
using ShouldAppsUseDarkModeFunction = bool(WINAPI*)();

ShouldAppsUseDarkModeFunction should_apps_use_dark_mode() {
  static const ShouldAppsUseDarkModeFunction function = [] {
    if (os_version().build < kFirstDwmDarkFrameBuild)
      return ShouldAppsUseDarkModeFunction{};
    return system_function<ShouldAppsUseDarkModeFunction>(L"uxtheme.dll", MAKEINTRESOURCEA(132));
  }();
  return function;
}

}  // namespace

ThemeFacts read_theme_facts() {
  ThemeFacts facts;
  const OsVersion version = os_version();
  facts.dark_frames_supported = version.major >= 10 && should_apps_use_dark_mode() != nullptr;
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (RegGetValueW(
          HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
          L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS) {
    facts.apps_use_light_theme = value;
  }
  if (auto should = should_apps_use_dark_mode())
    facts.system_prefers_dark = should();
  HIGHCONTRASTA contrast{};
  contrast.cbSize = sizeof(contrast);
  if (SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0)) {
    facts.high_contrast = (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
  }
  return facts;
}

shell::Theme system_frame_theme() {
  return decide_frame_theme(read_theme_facts());
}

void apply_frame_theme(HWND window, shell::Theme theme) {
  const OsVersion version = os_version();
  if (version.major < 10 || should_apps_use_dark_mode() == nullptr)
    return;
  const BOOL dark = theme == shell::Theme::kDark ? TRUE : FALSE;
  const DarkFrameMethod method = dark_frame_method(version.build);
  if (method.kind == DarkFrameMethod::Kind::kDwmAttribute) {
    DwmSetWindowAttribute(window, method.attribute, &dark, sizeof(dark));
  } else {
    SetPropW(window, kDarkModeWindowProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dark)));
  }
}

bool is_colour_setting_change(LPARAM lparam) {
  const auto* area = reinterpret_cast<const wchar_t*>(lparam);
  // WM_SETTINGCHANGE may carry no area name, so null is checked before comparing.
  return area != nullptr && std::wcscmp(area, L"ImmersiveColorSet") == 0;
}

}  // namespace tarnwick::win32

// Dark or light window frames for windows that follow the system: the facts read from the
// system, and the frame told which one to draw.
#pragma once

#include <windows.h>

#include "platform/win32/frame_theme.h"
#include "shell/platform.h"

namespace tarnwick::win32 {

// The theme value, the system's preference, high contrast and whether dark frames exist.
ThemeFacts read_theme_facts();
// The theme a window following the system gets now.
shell::Theme system_frame_theme();
// Tells the window's frame to be dark or light (DWM attribute, or the window property on older
// builds). Ignored where dark frames do not exist.
void apply_frame_theme(HWND window, shell::Theme theme);
// Whether a WM_SETTINGCHANGE says the colour setting changed.
bool is_colour_setting_change(LPARAM lparam);

}  // namespace tarnwick::win32

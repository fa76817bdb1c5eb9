// The notification-area icon and its three-item menu: the setup hook that builds them and the
// two handlers that answer menu choices and mouse events on the icon.
#pragma once

#include <string_view>

#include "base/result.h"
#include "shell/app_handle.h"
#include "shell/platform.h"

namespace tarnwick::app {

inline constexpr std::string_view kTrayTooltip = "鷺影 台股到價提醒";
inline constexpr std::string_view kOpenItem = "open";
inline constexpr std::string_view kMiniItem = "mini";
inline constexpr std::string_view kQuitItem = "quit";

// The setup hook: builds the menu and the icon (a copy of the default window icon) once the
// event loop is ready. Ends the program when the application has no default window icon.
// Main thread.
Result<void> setup_tray(shell::AppHandle app);

// A menu item was chosen: open brings the main window forward (made again when it was closed),
// mini does the same for the mini window, quit exits with status 0, anything else does
// nothing. Main thread.
void on_tray_menu_item(shell::AppHandle app, std::string_view item_id);

// A mouse event on the icon: every click (any button, down or up) brings main forward;
// double clicks, enter, move and leave are ignored. Main thread.
void on_tray_icon_event(shell::AppHandle app, const shell::TrayEvent& event);

}  // namespace tarnwick::app

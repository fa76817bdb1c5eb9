// What the application asks of a tray icon: the native settings and the two handlers the shell
// keeps registered for as long as the icon lives.
#pragma once

#include <functional>
#include <string_view>

#include "shell/platform.h"

namespace tarnwick::shell {

class AppHandle;

// A plain value; built on any thread, handed to AppHandle::create_tray on the main thread.
struct TrayOptions {
  // Icon image, tooltip, menu and menu-on-click settings. An empty id lets the shell choose.
  TrayAttributes attributes;
  // A menu item was chosen; receives the item's id. Main thread.
  std::function<void(AppHandle app, std::string_view item_id)> on_menu_item;
  // A mouse event on the icon. Main thread.
  std::function<void(AppHandle app, const TrayEvent& event)> on_tray_event;
  // A page's icon, not the program's own (see AppHandle::is_program_tray); it goes when the
  // page lets it go (AppHandle::remove_tray), the program's own with the application.
  bool made_by_page = false;
};

}  // namespace tarnwick::shell

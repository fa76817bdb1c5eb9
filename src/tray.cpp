#include "src/tray.h"

#include <string>

#include "shell/tray_options.h"
#include "src/mini_window.h"
#include "src/startup.h"
#include "src/window_forward.h"

namespace tarnwick::app {
namespace {

shell::MenuItemAttributes menu_item(std::string_view id, std::string_view label) {
  return shell::MenuItemAttributes::plain(std::string(id), std::string(label));
}

}  // namespace

Result<void> setup_tray(shell::AppHandle app) {
  shell::TrayOptions options;
  options.attributes.menu = {menu_item(kOpenItem, "開啟主視窗"),
                             menu_item(kMiniItem, "迷你看盤視窗"), menu_item(kQuitItem, "結束")};

  const auto& icon = app.default_window_icon();
  if (!icon) {
    // A fault, not an error: the program cannot run without its mark.
    stop_startup("the application has no default window icon for the tray");
  }
  options.attributes.icon = *icon;
  options.attributes.tooltip = std::string(kTrayTooltip);
  options.on_menu_item = on_tray_menu_item;
  options.on_tray_event = on_tray_icon_event;

  auto tray = app.create_tray(std::move(options));
  if (!tray)
    return tray.take_error();
  return success();
}

void on_tray_menu_item(shell::AppHandle app, std::string_view item_id) {
  if (item_id == kOpenItem) {
    bring_main_window_forward(app);
  } else if (item_id == kMiniItem) {
    open_mini_window(app);
  } else if (item_id == kQuitItem) {
    app.exit(0);
  }
}

void on_tray_icon_event(shell::AppHandle app, const shell::TrayEvent& event) {
  if (event.kind == shell::TrayEvent::Kind::kClick)
    bring_main_window_forward(app);
}

}  // namespace tarnwick::app

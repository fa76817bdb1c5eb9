// Where the menus pages made are shown, and what happens when the user chooses one of their
// entries. The menu and tray modules share one registry: it keeps the application menu (the
// menu bar of every window without one of its own), each window's own menu bar, the last menu
// popped up in each window and the page tray icons that show a menu; it pushes a rebuilt menu to
// each place that shows a changed entry, and it routes a choice to the entry's page channel and
// performs the shell's own action for predefined entries.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "shell/app_handle.h"
#include "shell/modules/menu_entry.h"
#include "shell/platform.h"

namespace tarnwick::shell {

// A place besides windows that shows a menu (a page's tray icon). Main thread.
class MenuHolder {
 public:
  virtual ~MenuHolder() = default;
  // The menu shown now, or null.
  virtual std::shared_ptr<MenuEntry> shown_menu() const = 0;
  // Shows the rebuilt native menu.
  virtual void show_menu(std::vector<MenuItemAttributes> menu) = 0;
};

// Main thread only.
class MenuRegistry {
 public:
  void set_app(AppHandle app) { m_app = app; }
  AppHandle app() const { return m_app; }

  // Makes `menu` the menu bar of every window that has none of its own, now and later; answers
  // the application menu it replaces, or null.
  std::shared_ptr<MenuEntry> set_app_menu(std::shared_ptr<MenuEntry> menu);
  // Makes `menu` the menu bar of the window; answers the window's own menu it replaces, or null.
  // Fails with "window not found".
  Result<std::shared_ptr<MenuEntry>> set_window_menu(const std::string& window_label,
                                                     std::shared_ptr<MenuEntry> menu);
  // Opens `menu` as a context menu in the window; its choices are routed until the next popup
  // in that window. Fails with "window not found" or the backend's text.
  Result<void> popup(const std::string& window_label, std::shared_ptr<MenuEntry> menu,
                     std::optional<PhysicalPosition> position);

  // A window was created: it shows the application menu (and forgets an older window's own
  // menu kept under the same label).
  void window_created(std::string_view window_label);
  // The user chose `native_id` in the window's menu bar or popup menu.
  void window_item_chosen(std::string_view window_label, std::string_view native_id);

  // Forgets every shown menu without touching the windows (the application is ending).
  void clear();

  // Starts re-pushing the holder's menu when it changes; dropped when the holder goes.
  void add_holder(std::weak_ptr<MenuHolder> holder);
  // `entry` changed: every place that shows it (or a menu holding it) gets the rebuilt menu.
  void menu_changed(const MenuEntry& entry);

  // The user chose `native_id` in `menu`; window actions apply to the window `window_label`.
  void item_chosen(const MenuEntry& menu, std::string_view native_id,
                   std::string_view window_label);

 private:
  void push_window_menu(std::string_view window_label);
  // The menu bar the window shows: its own, else the application menu; null for none.
  std::shared_ptr<MenuEntry> window_menu(std::string_view window_label) const;
  void perform(MenuEntry& entry, std::string_view window_label);

  AppHandle m_app;
  std::shared_ptr<MenuEntry> m_app_menu;
  std::map<std::string, std::shared_ptr<MenuEntry>, std::less<>> m_window_menus;
  std::map<std::string, std::shared_ptr<MenuEntry>, std::less<>> m_popups;
  std::vector<std::weak_ptr<MenuHolder>> m_holders;
};

}  // namespace tarnwick::shell

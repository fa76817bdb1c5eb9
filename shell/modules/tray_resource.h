// A tray icon a page made: a resource of the calling web view. The icon itself is made, as the
// program's own is, by the application (AppHandle::create_tray), with handlers that come back
// here: mouse events go to the page's handler channel as JSON records; menu choices go through
// the menu registry to the chosen entry. Releasing the resource removes the icon.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "bridge/page_call.h"
#include "shell/app_handle.h"
#include "shell/modules/menu_entry.h"
#include "shell/modules/menu_registry.h"
#include "shell/platform.h"
#include "shell/resource_table.h"

namespace tarnwick::bridge {
class Channel;
}

namespace tarnwick::shell {

// Main thread only: made, changed and released (through the resource table) there.
class TrayResource : public Resource,
                     public MenuHolder,
                     public std::enable_shared_from_this<TrayResource> {
 public:
  static constexpr std::string_view kKind = "tray";

  TrayResource(AppHandle app, std::string webview_label, std::weak_ptr<MenuRegistry> registry,
               std::shared_ptr<bridge::Channel> handler);
  ~TrayResource() override;
  std::string_view kind() const override { return kKind; }

  // Has the application build the icon from `attributes` (its menu is built here from `menu`),
  // in place of the one shown so far. The resource must be held by a shared pointer.
  Result<void> show(TrayAttributes attributes, std::shared_ptr<MenuEntry> menu);

  const std::string& id() const { return m_attributes.id; }
  const std::string& webview_label() const { return m_webview_label; }
  ResourceId rid() const { return m_rid; }
  void set_rid(ResourceId rid) { m_rid = rid; }

  Result<void> set_icon(RgbaImage icon);
  Result<void> set_menu(std::shared_ptr<MenuEntry> menu);
  Result<void> set_tooltip(std::optional<std::string> tooltip);
  Result<void> set_title(std::optional<std::string> title);
  Result<void> set_visible(bool visible);
  // The backend takes this only at creation: the icon is built again with the new setting.
  Result<void> set_menu_on_left_click(bool on_left);

  // What the icon's handlers report.
  void on_tray_event(const TrayEvent& event);
  void on_menu_item(std::string_view item_id);
  // MenuHolder.
  std::shared_ptr<MenuEntry> shown_menu() const override { return m_menu; }
  void show_menu(std::vector<MenuItemAttributes> menu) override;

 private:
  // The icon as the application keeps it; null before show() and after a failed one.
  NativeTray* native() const;
  void remove_icon();

  const AppHandle m_app;
  const std::string m_webview_label;
  const std::weak_ptr<MenuRegistry> m_registry;
  const std::shared_ptr<bridge::Channel> m_handler;
  ResourceId m_rid = 0;
  TrayAttributes m_attributes;
  bool m_visible = true;
  std::shared_ptr<MenuEntry> m_menu;
  bool m_shown = false;  // the application holds an icon under m_attributes.id
};

// The record a tray event becomes for the page:
// {"type", "id", "position": {x, y}, "rect": {...}, "button", "buttonState"}.
bridge::Json tray_event_record(std::string_view tray_id, const TrayEvent& event);

}  // namespace tarnwick::shell

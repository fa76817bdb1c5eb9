// A tray icon of the gtk backend: an AppIndicator (the StatusNotifierItem protocol, through
// ayatana-appindicator) whose menu is a GtkMenu that the library exports over D-Bus. The tray
// host on the desktop draws the icon and opens the menu; this class turns what the host tells
// the program into the seam's tray events (see gtk_tray.cpp for the mapping).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/gtk_indicator_context.h"
#include "shell/platform.h"

typedef struct _AppIndicator AppIndicator;
typedef struct _GtkWidget GtkWidget;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;
typedef struct _GVariant GVariant;

namespace tarnwick::gtk {

class RuntimeFolder;

// Main thread only. The icon is in the tray from creation until the object goes.
class GtkNativeTray : public shell::NativeTray {
 public:
  static Result<std::unique_ptr<GtkNativeTray>> create(RuntimeFolder& folder,
                                                       const shell::TrayAttributes& attributes,
                                                       shell::TrayDelegate& delegate);
  ~GtkNativeTray() override;
  GtkNativeTray(const GtkNativeTray&) = delete;
  GtkNativeTray& operator=(const GtkNativeTray&) = delete;

  Result<void> set_icon(RgbaImage icon) override;
  Result<void> set_tooltip(std::optional<std::string> tooltip) override;
  Result<void> set_menu(std::vector<shell::MenuItemAttributes> menu) override;
  Result<void> set_visible(bool visible) override;
  Result<void> set_title(std::optional<std::string> title) override;

 private:
  GtkNativeTray(RuntimeFolder& folder, std::string name, shell::TrayDelegate& delegate);

  // Makes the indicator from the icon file, tooltip, menu, title and visibility held here.
  Result<void> make_indicator();
  // The library lost its start-up race (see gtk_indicator_context.h): the indicator is dropped
  // and made again.
  void make_indicator_again();
  // Writes the icon's PNG under a new name (hosts reload an icon only when its name changes).
  Result<std::string> write_icon(const RgbaImage& icon);
  void watch_menu_root();
  void forget_menu_root();
  // The host is opening the menu: reported once per opening.
  void menu_opening();
  void report_click(shell::MouseButton button);

  void watch_menu_items(DbusmenuMenuitem* parent);
  void forget_menu_items(DbusmenuMenuitem* parent);

  static void on_item_chosen(GtkWidget* item, const std::string& id, void* self);
  static int on_deferred_choices(void* self);
  static int on_item_event(DbusmenuMenuitem* item, const char* name, GVariant* value,
                           unsigned timestamp, void* self);
  static int on_root_about_to_show(DbusmenuMenuitem* root, void* self);
  static int on_root_event(DbusmenuMenuitem* root, const char* name, GVariant* value,
                           unsigned timestamp, void* self);

  RuntimeFolder& m_folder;
  std::string m_name;  // the backend's own; see next_tray_name()
  shell::TrayDelegate& m_delegate;
  std::unique_ptr<IndicatorContext> m_indicator_context;  // outlives m_indicator
  unsigned m_remade = 0;  // indicators made again after a lost start-up race
  AppIndicator* m_indicator = nullptr;
  GtkWidget* m_menu = nullptr;              // holds one reference of ours
  DbusmenuMenuitem* m_menu_root = nullptr;  // holds one reference of ours
  std::optional<std::string> m_tooltip;
  std::optional<std::string> m_title;
  bool m_visible = true;
  std::vector<shell::MenuItemAttributes> m_menu_items;  // what m_menu was built from
  std::string m_icon_file;
  unsigned m_icon_serial = 0;
  GtkWidget* m_secondary_target = nullptr;  // an item of m_menu
  bool m_host_clicked_item = false;         // a "clicked" event precedes this activation
  bool m_menu_open = false;
  std::int64_t m_menu_opened_at = 0;  // monotonic microseconds
  // Choices made in the menu, reported once GTK has finished activating the item (a receiver may
  // rebuild or drop the menu): an item's id, or nothing for the middle click.
  std::vector<std::optional<std::string>> m_chosen;
  unsigned m_choice_source = 0;
};

}  // namespace tarnwick::gtk

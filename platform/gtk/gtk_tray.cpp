#include "platform/gtk/gtk_tray.h"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "platform/gtk/gtk_embedded_icon.h"
#include "platform/gtk/gtk_indicator_context.h"
#include "platform/gtk/gtk_menu_builder.h"
#include "platform/gtk/gtk_runtime_folder.h"

// What the tray host reports, and the tray events the shell receives for it.
//
// With the StatusNotifierItem protocol the program never sees the mouse over its icon: the
// host (a panel of the desktop) draws the icon, handles the buttons and opens the exported
// menu by itself. AppIndicator icons are menu icons: a left or right click makes the host open
// the menu, and a middle click makes it call SecondaryActivate. So:
//
//   the host opens the menu (AboutToShow on the menu's root, or its "opened" event; once per
//   opening)                             -> Click, left button, down; then Click, left, up
//   SecondaryActivate (middle click)     -> Click, middle button, down; then Click, middle, up
//     (the library activates the first enabled menu item for it; an activation that no
//     "clicked" event from the host announced is this one, not a choice of the item)
//   a menu item chosen ("clicked")       -> on_menu_item(its id)
//   scrolling over the icon              -> nothing
//
// The first line makes a click on the icon bring up the main window as it does on Windows,
// where a click both reports the button and opens the menu. DoubleClick, Enter, Move and Leave
// are never reported: the protocol does not carry them. The menu-on-left/right-click settings
// cannot be honoured: the host always opens the menu. The tooltip is shown as the item's title
// (this protocol's AppIndicator flavour has no tooltip property) and as the icon's accessible
// description. Positions are the pointer's position when the report is made.

namespace tarnwick::gtk {
namespace {

// Two reports of one opening (AboutToShow, then "opened") closer than this are one click.
constexpr std::int64_t kOneOpeningMicroseconds = 1'000'000;

// The item's name on the bus and the stem of its icon files: the backend's own counter, never
// the id a page chose (a page's id could otherwise name, overwrite or delete another tray's
// files).
std::string next_tray_name() {
  static std::atomic<unsigned> counter{0};
  return "tarnwick-tray-" + std::to_string(++counter);
}

// The first item a middle click may activate: enabled and reporting a choice.
GtkWidget* first_choosable_item(GtkWidget* menu) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  GtkWidget* found = nullptr;
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next) {
    auto* item = static_cast<GtkWidget*>(child->data);
    if (gtk_widget_get_sensitive(item) && menu_item_id(item) != nullptr &&
        gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) == nullptr) {
      found = item;
    }
  }
  g_list_free(children);
  return found;
}

// How many indicators a tray makes at most when the library keeps losing its start-up race
// (see gtk_indicator_context.h); one loss in a row is already rare.
constexpr unsigned kMostIndicatorsMade = 10;

shell::PhysicalPoint pointer_position() {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr)
    return {};
  double x = 0;
  double y = 0;
  gdk_device_get_position_double(pointer, nullptr, &x, &y);
  return {x, y};
}

}  // namespace

Result<std::unique_ptr<GtkNativeTray>> GtkNativeTray::create(
    RuntimeFolder& folder, const shell::TrayAttributes& attributes, shell::TrayDelegate& delegate) {
  std::unique_ptr<GtkNativeTray> tray(new GtkNativeTray(folder, next_tray_name(), delegate));
  auto icon_file = tray->write_icon(attributes.icon);
  if (!icon_file)
    return icon_file.take_error();
  watch_embedded_icons();  // for the library's fallback to an XEmbed tray
  tray->m_icon_file = *icon_file;
  tray->m_tooltip = attributes.tooltip;
  tray->m_menu_items = attributes.menu;
  auto made = tray->make_indicator();
  if (!made)
    return made.take_error();
  return tray;
}

Result<void> GtkNativeTray::make_indicator() {
  auto folder_path = m_folder.path();
  if (!folder_path)
    return folder_path.take_error();
  const std::string icon_name = std::filesystem::path(m_icon_file).stem().string();
  m_indicator_context = std::make_unique<IndicatorContext>([this] { make_indicator_again(); });
  // All of it before the library's bus answer may run: a setter that finds the connection
  // there before the menu would announce a change for an item with no object path yet.
  Result<void> made = success();
  m_indicator_context->start([&] {
    // A fresh name on the bus each time: an indicator that lost its race is never let go of by
    // the library, and its objects stay exported under the old name.
    const std::string bus_name = m_remade == 0 ? m_name : next_tray_name();
    m_indicator = app_indicator_new_with_path(bus_name.c_str(), icon_name.c_str(),
                                              APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                              folder_path->c_str());
    if (m_indicator == nullptr) {
      made = fail("cannot create the tray icon");
      return;
    }
    made = set_menu(m_menu_items);
    if (made)
      made = set_tooltip(m_tooltip);
    if (made && m_title)
      made = set_title(m_title);
    if (made)
      made = set_visible(m_visible);
  });
  return made;
}

void GtkNativeTray::make_indicator_again() {
  if (++m_remade >= kMostIndicatorsMade) {
    std::fprintf(stderr, "tarnwick: the tray icon could not be registered with the tray host\n");
    return;
  }
  std::fprintf(stderr,
               "tarnwick: the tray library lost its start-up race; making the tray icon "
               "again\n");
  forget_menu_root();
  app_indicator_set_status(m_indicator, APP_INDICATOR_STATUS_PASSIVE);
  g_object_unref(m_indicator);
  m_indicator = nullptr;
  m_indicator_context.reset();
  auto made = make_indicator();
  if (!made)
    std::fprintf(stderr, "tarnwick: the tray icon could not be made again: %s\n",
                 made.error().c_str());
}

GtkNativeTray::GtkNativeTray(RuntimeFolder& folder, std::string name, shell::TrayDelegate& delegate)
    : m_folder(folder), m_name(std::move(name)), m_delegate(delegate) {}

GtkNativeTray::~GtkNativeTray() {
  if (m_choice_source != 0)
    g_source_remove(m_choice_source);
  forget_menu_root();
  if (m_indicator != nullptr) {
    app_indicator_set_status(m_indicator, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(m_indicator);
  }
  release_menu(m_menu);
  if (!m_icon_file.empty())
    std::remove(m_icon_file.c_str());
}

Result<std::string> GtkNativeTray::write_icon(const RgbaImage& icon) {
  return m_folder.write_png(m_name + "-" + std::to_string(++m_icon_serial), icon);
}

Result<void> GtkNativeTray::set_icon(RgbaImage icon) {
  auto file = write_icon(icon);
  if (!file)
    return file.take_error();
  const std::string name = std::filesystem::path(*file).stem().string();
  app_indicator_set_icon_full(m_indicator, name.c_str(), m_tooltip ? m_tooltip->c_str() : "");
  if (!m_icon_file.empty())
    std::remove(m_icon_file.c_str());
  m_icon_file = std::move(*file);
  return success();
}

Result<void> GtkNativeTray::set_tooltip(std::optional<std::string> tooltip) {
  m_tooltip = std::move(tooltip);
  const char* text = m_tooltip ? m_tooltip->c_str() : "";
  app_indicator_set_title(m_indicator, text);
  const std::string name = std::filesystem::path(m_icon_file).stem().string();
  app_indicator_set_icon_full(m_indicator, name.c_str(), text);
  return success();
}

Result<void> GtkNativeTray::set_menu(std::vector<shell::MenuItemAttributes> items) {
  m_menu_items = items;
  GtkWidget* menu = build_menu(items, MenuChoice{&on_item_chosen, this});
  GtkWidget* secondary_target = first_choosable_item(menu);

  forget_menu_root();
  // The library looks at its secondary target when the menu changes; the old one may go with
  // the old menu, so it lets go of it first, while that menu is still alive.
  app_indicator_set_secondary_activate_target(m_indicator, nullptr);
  app_indicator_set_menu(m_indicator, GTK_MENU(menu));
  // The library activates this item on a middle click, without a "clicked" event from the
  // host before it; on_item_chosen tells the two apart.
  app_indicator_set_secondary_activate_target(m_indicator, secondary_target);
  m_secondary_target = secondary_target;

  release_menu(m_menu);
  m_menu = menu;
  watch_menu_root();
  return success();
}

Result<void> GtkNativeTray::set_visible(bool visible) {
  m_visible = visible;
  app_indicator_set_status(m_indicator,
                           visible ? APP_INDICATOR_STATUS_ACTIVE : APP_INDICATOR_STATUS_PASSIVE);
  return success();
}

Result<void> GtkNativeTray::set_title(std::optional<std::string> title) {
  m_title = title;
  const char* text = title ? title->c_str() : "";
  app_indicator_set_label(m_indicator, text, text);
  return success();
}

void GtkNativeTray::watch_menu_root() {
  DbusmenuServer* server = nullptr;
  g_object_get(m_indicator, "dbus-menu-server", &server, nullptr);
  if (server == nullptr)
    return;
  DbusmenuMenuitem* root = nullptr;
  g_object_get(server, DBUSMENU_SERVER_PROP_ROOT_NODE, &root, nullptr);
  g_object_unref(server);
  if (root == nullptr)
    return;
  m_menu_root = root;  // the reference g_object_get gave us
  g_signal_connect(root, DBUSMENU_MENUITEM_SIGNAL_ABOUT_TO_SHOW, G_CALLBACK(&on_root_about_to_show),
                   this);
  g_signal_connect(root, DBUSMENU_MENUITEM_SIGNAL_EVENT, G_CALLBACK(&on_root_event), this);
  watch_menu_items(root);
}

void GtkNativeTray::watch_menu_items(DbusmenuMenuitem* parent) {
  for (GList* child = dbusmenu_menuitem_get_children(parent); child != nullptr;
       child = child->next) {
    auto* item = static_cast<DbusmenuMenuitem*>(child->data);
    g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_EVENT, G_CALLBACK(&on_item_event), this);
    watch_menu_items(item);
  }
}

void GtkNativeTray::forget_menu_items(DbusmenuMenuitem* parent) {
  for (GList* child = dbusmenu_menuitem_get_children(parent); child != nullptr;
       child = child->next) {
    auto* item = static_cast<DbusmenuMenuitem*>(child->data);
    g_signal_handlers_disconnect_by_data(item, this);
    forget_menu_items(item);
  }
}

void GtkNativeTray::forget_menu_root() {
  if (m_menu_root == nullptr)
    return;
  forget_menu_items(m_menu_root);
  g_signal_handlers_disconnect_by_data(m_menu_root, this);
  g_object_unref(m_menu_root);
  m_menu_root = nullptr;
  m_menu_open = false;
}

void GtkNativeTray::menu_opening() {
  const std::int64_t now = g_get_monotonic_time();
  if (m_menu_open && now - m_menu_opened_at < kOneOpeningMicroseconds)
    return;
  m_menu_open = true;
  m_menu_opened_at = now;
  report_click(shell::MouseButton::kLeft);
}

void GtkNativeTray::report_click(shell::MouseButton button) {
  shell::TrayEvent event;
  event.kind = shell::TrayEvent::Kind::kClick;
  event.button = button;
  event.position = pointer_position();
  event.state = shell::ButtonState::kDown;
  m_delegate.on_tray_event(event);
  event.state = shell::ButtonState::kUp;
  m_delegate.on_tray_event(event);
}

void GtkNativeTray::on_item_chosen(GtkWidget* item, const std::string& id, void* self) {
  auto* tray = static_cast<GtkNativeTray*>(self);
  const bool chosen_by_host = tray->m_host_clicked_item;
  tray->m_host_clicked_item = false;
  if (item == tray->m_secondary_target && !chosen_by_host) {
    tray->m_chosen.emplace_back(std::nullopt);
  } else {
    tray->m_menu_open = false;  // choosing an item closes the menu
    tray->m_chosen.emplace_back(id);
  }
  if (tray->m_choice_source == 0)
    tray->m_choice_source = g_idle_add(&on_deferred_choices, tray);
}

int GtkNativeTray::on_deferred_choices(void* self) {
  auto* tray = static_cast<GtkNativeTray*>(self);
  tray->m_choice_source = 0;
  if (tray->m_chosen.empty())
    return G_SOURCE_REMOVE;
  const std::optional<std::string> choice = std::move(tray->m_chosen.front());
  tray->m_chosen.erase(tray->m_chosen.begin());
  // One report a turn: the delegate may destroy this object, whose destructor then removes the
  // source of the next.
  if (!tray->m_chosen.empty())
    tray->m_choice_source = g_idle_add(&on_deferred_choices, tray);
  if (choice) {
    tray->m_delegate.on_menu_item(*choice);
  } else {
    tray->report_click(shell::MouseButton::kMiddle);
  }
  return G_SOURCE_REMOVE;
}

int GtkNativeTray::on_item_event(DbusmenuMenuitem*, const char* name, GVariant*, unsigned,
                                 void* self) {
  if (g_strcmp0(name, "clicked") == 0)
    static_cast<GtkNativeTray*>(self)->m_host_clicked_item = true;
  return FALSE;  // the item handles the event as usual, which activates the GtkMenuItem
}

int GtkNativeTray::on_root_about_to_show(DbusmenuMenuitem*, void* self) {
  static_cast<GtkNativeTray*>(self)->menu_opening();
  return FALSE;
}

int GtkNativeTray::on_root_event(DbusmenuMenuitem*, const char* name, GVariant*, unsigned,
                                 void* self) {
  auto* tray = static_cast<GtkNativeTray*>(self);
  const std::string event = name != nullptr ? name : "";
  if (event == "opened") {
    tray->menu_opening();
  } else if (event == "closed") {
    tray->m_menu_open = false;
  }
  return FALSE;  // the menu item handles the event as usual
}

}  // namespace tarnwick::gtk

#include "platform/gtk/gtk_window.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/gtk/gtk_image.h"
#include "platform/gtk/gtk_menu_builder.h"

namespace tarnwick::gtk {
namespace {

// Passed to GTK through data() as a C string, which works because it views a whole,
// null-terminated literal.
constexpr std::string_view kUriListTarget = "text/uri-list";

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int rounded(double value) {
  return static_cast<int>(std::lround(value));
}

// Clamps before the cast, since -1 would otherwise wrap to 4294967295.
std::uint32_t non_negative(int value) {
  return static_cast<std::uint32_t>(std::max(value, 0));
}

// GDK measures monitors in logical units, so each value is multiplied by the monitor's own scale:
// 1920x1080 at scale 2 is reported as 3840x2160. The name stays unset when GDK has no model or an
// empty one.
shell::MonitorInfo describe_monitor(GdkMonitor* monitor) {
  shell::MonitorInfo info;
  const int scale = std::max(gdk_monitor_get_scale_factor(monitor), 1);
  if (const char* model = gdk_monitor_get_model(monitor); model != nullptr && *model != '\0') {
    info.name = model;
  }
  GdkRectangle geometry;
  gdk_monitor_get_geometry(monitor, &geometry);
  GdkRectangle work_area;
  gdk_monitor_get_workarea(monitor, &work_area);
  info.size = {non_negative(geometry.width * scale), non_negative(geometry.height * scale)};
  info.position = {geometry.x * scale, geometry.y * scale};
  info.work_area = {
      {work_area.x * scale, work_area.y * scale},
      {non_negative(work_area.width * scale), non_negative(work_area.height * scale)}};
  info.scale_factor = scale;
  return info;
}

// Falls back to the default display, which can itself be null, so callers check the result.
GdkDisplay* display_of(GtkWidget* widget) {
  GdkDisplay* display = widget != nullptr ? gtk_widget_get_display(widget) : nullptr;
  return display != nullptr ? display : gdk_display_get_default();
}

// The length test comes first because the subtraction would wrap for a text shorter than the
// suffix.
bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The time of the last event the X server saw, so that focus requests are not refused as
// stale by focus-stealing prevention.
std::uint32_t current_server_time(GtkWidget* window) {
#ifdef GDK_WINDOWING_X11
  // There is no GdkWindow before the widget is realized, and on other backends, such as Wayland,
  // it is not an X11 one; both cases end at GDK_CURRENT_TIME. The X11 call waits for the server's
  // answer.
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (gdk_window != nullptr && GDK_IS_X11_WINDOW(gdk_window)) {
    return gdk_x11_get_server_time(gdk_window);
  }
#else
  (void)window;
#endif
  return GDK_CURRENT_TIME;
}

}  // namespace

GtkNativeWindow::GtkNativeWindow(const shell::WindowAttributes& attributes,
                                 shell::WindowDelegate& delegate)
    : m_delegate(delegate) {
  m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_ref_sink(m_window);  // ours until the destructor, even after gtk_widget_destroy
  gtk_widget_add_events(m_window, GDK_STRUCTURE_MASK | GDK_FOCUS_CHANGE_MASK);

  g_signal_connect(m_window, "delete-event", G_CALLBACK(&on_delete_event), this);
  g_signal_connect(m_window, "destroy", G_CALLBACK(&on_destroy), this);
  g_signal_connect(m_window, "configure-event", G_CALLBACK(&on_configure_event), this);
  // GTK takes a new size in after configure-event; the allocation that follows has it.
  g_signal_connect_after(m_window, "size-allocate", G_CALLBACK(&on_size_allocate), this);
  g_signal_connect(m_window, "window-state-event", G_CALLBACK(&on_window_state_event), this);
  g_signal_connect(m_window, "focus-in-event", G_CALLBACK(&on_focus_in), this);
  g_signal_connect(m_window, "focus-out-event", G_CALLBACK(&on_focus_out), this);
  g_signal_connect(m_window, "notify::scale-factor", G_CALLBACK(&on_scale_factor_notify), this);
  g_signal_connect(m_window, "realize", G_CALLBACK(&on_realize), this);

  m_box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(m_window), m_box);
  gtk_widget_show(m_box);

  GtkSettings* settings = gtk_settings_get_default();
  if (settings != nullptr) {
    m_settings = g_object_ref(settings);
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(&on_theme_notify), this);
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                     G_CALLBACK(&on_theme_notify), this);
  }

  apply_attributes(attributes);
  m_last_scale = scale();
  if (attributes.visible)
    show_window(attributes.focus);
}

// Idle sources go first because they carry `this`. Signals are disconnected before
// gtk_widget_destroy, so deleting an object whose window still exists does not call on_destroyed
// on the delegate.
GtkNativeWindow::~GtkNativeWindow() {
  if (m_leave_source != 0)
    g_source_remove(m_leave_source);
  if (m_close_source != 0)
    g_source_remove(m_close_source);
  if (m_choice_source != 0)
    g_source_remove(m_choice_source);
  if (m_scale_source != 0)
    g_source_remove(m_scale_source);
  release_menu(m_popup);
  // A widget passed to both track_button_presses and report_file_drags_on is listed twice, with
  // one reference per entry; the second disconnect then simply finds nothing.
  for (GtkWidget* widget : m_watched) {
    g_signal_handlers_disconnect_by_data(widget, this);
    g_object_unref(widget);
  }
  if (m_settings != nullptr) {
    g_signal_handlers_disconnect_by_data(m_settings, this);
    g_object_unref(m_settings);
  }
  g_signal_handlers_disconnect_by_data(m_window, this);
  if (!m_destroyed)
    gtk_widget_destroy(m_window);
  release_menu(m_menu_bar);
  if (m_accelerators != nullptr)
    g_object_unref(m_accelerators);
  g_object_unref(m_window);
}

void GtkNativeWindow::apply_attributes(const shell::WindowAttributes& attributes) {
  GtkWindow* window = GTK_WINDOW(m_window);
  gtk_window_set_title(window, attributes.title.c_str());
  gtk_window_set_role(window, attributes.label.c_str());
  gtk_window_set_default_size(window, std::max(rounded(attributes.width), 1),
                              std::max(rounded(attributes.height), 1));

  GdkGeometry geometry{};
  int hints = 0;
  if (attributes.min_width || attributes.min_height) {
    hints |= GDK_HINT_MIN_SIZE;
    geometry.min_width = rounded(attributes.min_width.value_or(0));
    geometry.min_height = rounded(attributes.min_height.value_or(0));
  }
  if (attributes.max_width || attributes.max_height) {
    hints |= GDK_HINT_MAX_SIZE;
    geometry.max_width = attributes.max_width ? rounded(*attributes.max_width) : G_MAXINT16;
    geometry.max_height = attributes.max_height ? rounded(*attributes.max_height) : G_MAXINT16;
  }
  if (hints != 0) {
    gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
  }

  if (attributes.x && attributes.y) {
    gtk_window_move(window, rounded(*attributes.x), rounded(*attributes.y));
  } else if (attributes.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  gtk_window_set_resizable(window, attributes.resizable);
  gtk_window_set_decorated(window, attributes.decorations);
  gtk_window_set_deletable(window, attributes.closable);
  m_maximizable = attributes.maximizable;
  m_minimizable = attributes.minimizable;
  m_always_on_top = attributes.always_on_top;
  gtk_window_set_keep_above(window, attributes.always_on_top);
  gtk_window_set_keep_below(window, attributes.always_on_bottom && !attributes.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, attributes.skip_taskbar);
  gtk_window_set_accept_focus(window, attributes.focusable);
  if (attributes.visible_on_all_workspaces)
    gtk_window_stick(window);
  if (attributes.maximized)
    gtk_window_maximize(window);
  if (attributes.fullscreen)
    gtk_window_fullscreen(window);
  m_theme_override = attributes.theme;

  if (attributes.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(m_window);
    GdkVisual* visual = screen != nullptr ? gdk_screen_get_rgba_visual(screen) : nullptr;
    if (visual != nullptr)
      gtk_widget_set_visual(m_window, visual);
    gtk_widget_set_app_paintable(m_window, TRUE);
  }
  if (attributes.icon) {
    auto pixbuf = pixbuf_from_rgba(*attributes.icon);
    if (pixbuf) {
      gtk_window_set_icon(window, *pixbuf);
      g_object_unref(*pixbuf);
    }
  }
}

// Which buttons the window manager offers; GTK has calls only for some of them.
void GtkNativeWindow::update_wm_functions() {
  // Needs the GdkWindow, so before realization this does nothing; on_realize calls it as soon as
  // there is one.
  GdkWindow* gdk_window = gtk_widget_get_window(m_window);
  if (gdk_window == nullptr)
    return;
  // GDK_FUNC_ALL is left out because it inverts the meaning: the other bits would then name the
  // functions to remove.
  int functions = GDK_FUNC_MOVE;
  if (gtk_window_get_resizable(GTK_WINDOW(m_window)))
    functions |= GDK_FUNC_RESIZE;
  if (m_minimizable)
    functions |= GDK_FUNC_MINIMIZE;
  if (m_maximizable)
    functions |= GDK_FUNC_MAXIMIZE;
  if (gtk_window_get_deletable(GTK_WINDOW(m_window)))
    functions |= GDK_FUNC_CLOSE;
  gdk_window_set_functions(gdk_window, static_cast<GdkWMFunction>(functions));
}

// Focus-on-map is a lasting property of the window, so it is cleared just for this show and then
// put back, leaving later shows as they were.
void GtkNativeWindow::show_window(bool focus) {
  GtkWindow* window = GTK_WINDOW(m_window);
  const gboolean focus_on_map = gtk_window_get_focus_on_map(window);
  if (!focus)
    gtk_window_set_focus_on_map(window, FALSE);
  gtk_widget_show(m_window);
  if (!focus)
    gtk_window_set_focus_on_map(window, focus_on_map);
}

// m_content is a plain pointer; the box holds the reference, and removing the old content drops
// it. The new content expands into the space the menu bar leaves.
void GtkNativeWindow::set_content(GtkWidget* content) {
  if (m_destroyed)
    return;
  if (m_content != nullptr)
    gtk_container_remove(GTK_CONTAINER(m_box), m_content);
  m_content = content;
  gtk_box_pack_end(GTK_BOX(m_box), content, TRUE, TRUE, 0);
  gtk_widget_show(content);
}

// ---- requests -------------------------------------------------------------------------------

Result<void> GtkNativeWindow::show() {
  if (m_destroyed)
    return fail("the window is destroyed");
  // Showing does not ask for the focus; set_focus() is the separate request for that. A window
  // already visible is left as it is.
  if (!gtk_widget_get_visible(m_window))
    show_window(false);
  return success();
}

Result<void> GtkNativeWindow::hide() {
  if (m_destroyed)
    return fail("the window is destroyed");
  gtk_widget_hide(m_window);
  return success();
}

Result<void> GtkNativeWindow::set_focus() {
  if (m_destroyed)
    return fail("the window is destroyed");
  // Presenting also shows a hidden window and restores a minimized one.
  gtk_window_present_with_time(GTK_WINDOW(m_window), current_server_time(m_window));
  return success();
}

// Success means the request was made, not that the window closed: the delegate can still refuse it
// in on_close_requested. Repeated calls on an unrealized window before the main loop is idle fold
// into one request.
Result<void> GtkNativeWindow::close() {
  if (m_destroyed)
    return fail("the window is destroyed");
  if (gtk_widget_get_realized(m_window)) {
    // Goes through delete-event, as the close button does.
    gtk_window_close(GTK_WINDOW(m_window));
  } else if (m_close_source == 0) {
    // GTK ignores gtk_window_close() on a window that was never shown; ask the same way, later.
    m_close_source = g_idle_add(&on_deferred_close, this);
  }
  return success();
}

// Zeroes the id first, since returning G_SOURCE_REMOVE ends this source and the destructor must
// not remove it again. m_destroyed is tested a second time because the delegate may destroy the
// window while it is being asked.
int GtkNativeWindow::on_deferred_close(void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  window->m_close_source = 0;
  if (!window->m_destroyed && window->m_delegate.on_close_requested() && !window->m_destroyed) {
    gtk_widget_destroy(window->m_window);
  }
  return G_SOURCE_REMOVE;
}

// Does not ask on_close_requested. The "destroy" signal is emitted inside the call, so the
// delegate has heard on_destroyed before this returns.
Result<void> GtkNativeWindow::destroy() {
  if (m_destroyed)
    return fail("the window is destroyed");
  gtk_widget_destroy(m_window);  // on_destroy tells the delegate
  return success();
}

// This and the three requests after it only ask the window manager, which may act later or not at
// all, so success does not mean the state has changed yet.
Result<void> GtkNativeWindow::maximize() {
  if (m_destroyed)
    return fail("the window is destroyed");
  gtk_window_maximize(GTK_WINDOW(m_window));
  return success();
}

Result<void> GtkNativeWindow::unmaximize() {
  if (m_destroyed)
    return fail("the window is destroyed");
  gtk_window_unmaximize(GTK_WINDOW(m_window));
  return success();
}

Result<void> GtkNativeWindow::minimize() {
  if (m_destroyed)
    return fail("the window is destroyed");
  gtk_window_iconify(GTK_WINDOW(m_window));
  return success();
}

Result<void> GtkNativeWindow::unminimize() {
  if (m_destroyed)
    return fail("the window is destroyed");
  gtk_window_deiconify(GTK_WINDOW(m_window));
  return success();
}

Result<void> GtkNativeWindow::start_dragging() {
  if (m_destroyed)
    return fail("the window is destroyed");
  // m_press is set by on_button_press and cleared by a release. The window manager needs that
  // press's button, root position and time to take over the move.
  if (!m_press)
    return fail("no mouse button is pressed on the window");
  gtk_window_begin_move_drag(GTK_WINDOW(m_window), static_cast<int>(m_press->button),
                             m_press->root_x, m_press->root_y, m_press->time);
  // The window manager grabs the pointer for the move, so the release may not reach our widget.
  // Clearing the press here makes a second call fail until the button is pressed again.
  m_press.reset();
  return success();
}

Result<void> GtkNativeWindow::set_menu(std::optional<std::vector<shell::MenuItemAttributes>> menu) {
  if (m_destroyed)
    return fail("the window is destroyed");
  if (m_menu_bar != nullptr) {
    gtk_container_remove(GTK_CONTAINER(m_box), m_menu_bar);
    release_menu(m_menu_bar);
    m_menu_bar = nullptr;
  }
  if (m_accelerators != nullptr) {
    gtk_window_remove_accel_group(GTK_WINDOW(m_window), m_accelerators);
    g_object_unref(m_accelerators);
    m_accelerators = nullptr;
  }
  if (!menu)
    return success();
  m_accelerators = gtk_accel_group_new();
  gtk_window_add_accel_group(GTK_WINDOW(m_window), m_accelerators);
  m_menu_bar = build_menu_bar(*menu, MenuChoice{&on_menu_choice, this}, m_accelerators);
  gtk_box_pack_start(GTK_BOX(m_box), m_menu_bar, FALSE, FALSE, 0);
  gtk_widget_show_all(m_menu_bar);
  return success();
}

Result<void> GtkNativeWindow::popup_menu(std::vector<shell::MenuItemAttributes> menu,
                                         std::optional<shell::PhysicalPosition> position) {
  if (m_destroyed)
    return fail("the window is destroyed");
  GdkWindow* gdk_window = gtk_widget_get_window(m_window);
  if (gdk_window == nullptr || !gtk_widget_get_mapped(m_window)) {
    return fail("the window is not shown");
  }
  GdkDisplay* display = display_of(m_window);
  GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr)
    return fail("there is no pointer device");

  if (m_popup != nullptr) {
    gtk_menu_popdown(GTK_MENU(m_popup));
    release_menu(m_popup);
  }
  m_popup = build_menu(menu, MenuChoice{&on_menu_choice, this});
  gtk_menu_attach_to_widget(GTK_MENU(m_popup), m_window, nullptr);

  // The menu grabs the pointer with the device and time of the event that opened it; a page's
  // request comes with no event, so one is made up, stamped with the server's time.
  GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
  trigger->button.window = GDK_WINDOW(g_object_ref(gdk_window));
  trigger->button.time = current_server_time(m_window);
  trigger->button.button = 3;
  gdk_event_set_device(trigger, pointer);
  if (position) {
    GdkRectangle rect{static_cast<int>(position->x / scale()),
                      static_cast<int>(position->y / scale()), 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(m_popup), gdk_window, &rect, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, trigger);
  } else {
    gtk_menu_popup_at_pointer(GTK_MENU(m_popup), trigger);
  }
  gdk_event_free(trigger);
  if (!gtk_widget_get_visible(m_popup))
    return fail("the menu could not be opened");
  return success();
}

// Called from within the menu's own handling, so it just queues the id; the delegate hears of it
// from an idle callback, in the order of the choices.
void GtkNativeWindow::on_menu_choice(GtkWidget*, const std::string& id, void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  window->m_chosen.push_back(id);
  if (window->m_choice_source == 0) {
    window->m_choice_source = g_idle_add(&on_deferred_menu_choices, window);
  }
}

int GtkNativeWindow::on_deferred_menu_choices(void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  window->m_choice_source = 0;
  if (window->m_chosen.empty() || window->m_destroyed)
    return G_SOURCE_REMOVE;
  // Moved into a local because the delegate may delete this object during the call, so no member
  // is used after it. With "a" and "b" queued, this turn delivers "a" and schedules another for
  // "b".
  const std::string id = std::move(window->m_chosen.front());
  window->m_chosen.erase(window->m_chosen.begin());
  // One choice a turn: the delegate may destroy this object, whose destructor then removes the
  // source of the next.
  if (!window->m_chosen.empty()) {
    window->m_choice_source = g_idle_add(&on_deferred_menu_choices, window);
  }
  window->m_delegate.on_menu_item(id);
  return G_SOURCE_REMOVE;
}

// ---- queries --------------------------------------------------------------------------------

bool GtkNativeWindow::is_visible() const {
  return !m_destroyed && gtk_widget_get_visible(m_window);
}

bool GtkNativeWindow::is_maximized() const {
  return !m_destroyed && gtk_window_is_maximized(GTK_WINDOW(m_window));
}

bool GtkNativeWindow::is_focused() const {
  // m_focused follows the focus events reported to the delegate; GTK's own answer covers a focus
  // those events have not told of.
  return !m_destroyed && (m_focused || gtk_window_has_toplevel_focus(GTK_WINDOW(m_window)));
}

// This getter and the four after it do not check m_destroyed: our reference keeps the widget
// object alive after gtk_widget_destroy, so its properties can still be read.
bool GtkNativeWindow::is_decorated() const {
  return gtk_window_get_decorated(GTK_WINDOW(m_window));
}

bool GtkNativeWindow::is_resizable() const {
  return gtk_window_get_resizable(GTK_WINDOW(m_window));
}

bool GtkNativeWindow::is_closable() const {
  return gtk_window_get_deletable(GTK_WINDOW(m_window));
}

bool GtkNativeWindow::is_enabled() const {
  return gtk_widget_get_sensitive(m_window);
}

std::string GtkNativeWindow::title() const {
  const char* title = gtk_window_get_title(GTK_WINDOW(m_window));
  return title != nullptr ? title : "";
}

// At least 1, so that popup_menu can divide by it.
int GtkNativeWindow::scale() const {
  return std::max(gtk_widget_get_scale_factor(m_window), 1);
}

double GtkNativeWindow::scale_factor() const {
  return scale();
}

// Also usable before the window is shown, when GTK answers with the size it would get by default.
shell::PhysicalSize GtkNativeWindow::inner_size() const {
  int width = 0;
  int height = 0;
  gtk_window_get_size(GTK_WINDOW(m_window), &width, &height);
  return {non_negative(physical(width)), non_negative(physical(height))};
}

// The frame includes the title bar and borders added by the window manager. An unmapped window has
// no frame to measure, so the inner size stands in.
shell::PhysicalSize GtkNativeWindow::outer_size() const {
  GdkWindow* gdk_window = gtk_widget_get_window(m_window);
  if (gdk_window == nullptr || !gtk_widget_get_mapped(m_window))
    return inner_size();
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk_window, &frame);
  return {non_negative(physical(frame.width)), non_negative(physical(frame.height))};
}

// The origin is the corner of the window's own area in root coordinates, inside any frame. While
// unmapped, this gives the same answer as outer_position.
shell::PhysicalPosition GtkNativeWindow::inner_position() const {
  GdkWindow* gdk_window = gtk_widget_get_window(m_window);
  if (gdk_window == nullptr || !gtk_widget_get_mapped(m_window))
    return outer_position();
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gdk_window, &x, &y);
  return {physical(x), physical(y)};
}

shell::PhysicalPosition GtkNativeWindow::outer_position() const {
  GdkWindow* gdk_window = gtk_widget_get_window(m_window);
  if (gdk_window == nullptr || !gtk_widget_get_mapped(m_window)) {
    int x = 0;
    int y = 0;
    gtk_window_get_position(GTK_WINDOW(m_window), &x, &y);
    return {physical(x), physical(y)};
  }
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk_window, &frame);
  return {physical(frame.x), physical(frame.y)};
}

// Dark if the application prefers it or the theme's name says so at its end: "Adwaita-dark" is
// lowercased and matches "-dark", while "Darkroom" does not. Without settings the answer is light.
shell::Theme GtkNativeWindow::system_theme() const {
  if (m_settings == nullptr)
    return shell::Theme::kLight;
  gboolean prefer_dark = FALSE;
  char* theme_name = nullptr;
  // g_object_get hands back a copy of the string, which has to be freed here.
  g_object_get(m_settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &theme_name, nullptr);
  std::string name = theme_name != nullptr ? theme_name : "";
  g_free(theme_name);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(g_ascii_tolower(c)); });
  const bool dark = prefer_dark || ends_with(name, "-dark") || ends_with(name, ":dark");
  return dark ? shell::Theme::kDark : shell::Theme::kLight;
}

shell::Theme GtkNativeWindow::theme() const {
  return m_theme_override.value_or(system_theme());
}

std::optional<shell::MonitorInfo> GtkNativeWindow::current_monitor() const {
  GdkDisplay* display = display_of(m_window);
  if (display == nullptr)
    return std::nullopt;
  GdkMonitor* monitor = nullptr;
  GdkWindow* gdk_window = gtk_widget_get_window(m_window);
  // An unrealized window has no GdkWindow to look up, so the monitor is found from the position
  // GTK holds for it.
  if (gdk_window != nullptr) {
    monitor = gdk_display_get_monitor_at_window(display, gdk_window);
  } else {
    int x = 0;
    int y = 0;
    gtk_window_get_position(GTK_WINDOW(m_window), &x, &y);
    monitor = gdk_display_get_monitor_at_point(display, x, y);
  }
  if (monitor == nullptr)
    return std::nullopt;
  return describe_monitor(monitor);
}

std::optional<shell::MonitorInfo> GtkNativeWindow::primary_monitor() const {
  GdkDisplay* display = display_of(m_window);
  if (display == nullptr)
    return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // Some setups, Wayland among them, name no primary monitor; the first one is used instead.
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  if (monitor == nullptr)
    return std::nullopt;
  return describe_monitor(monitor);
}

std::vector<shell::MonitorInfo> GtkNativeWindow::available_monitors() const {
  std::vector<shell::MonitorInfo> monitors;
  GdkDisplay* display = display_of(m_window);
  if (display == nullptr)
    return monitors;
  const int count = gdk_display_get_n_monitors(display);
  for (int index = 0; index < count; ++index) {
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, index); monitor != nullptr) {
      monitors.push_back(describe_monitor(monitor));
    }
  }
  return monitors;
}

// GDK gives the pointer in logical root coordinates, which are multiplied by the scale of the
// monitor under it: (100.5, 20) on a monitor at scale 2 becomes (201, 40). If no monitor is found
// there, the scale stays 1.
Result<shell::PhysicalPoint> GtkNativeWindow::cursor_position() const {
  GdkDisplay* display = display_of(m_window);
  GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr)
    return fail("there is no pointer device");
  double x = 0;
  double y = 0;
  gdk_device_get_position_double(pointer, nullptr, &x, &y);
  int scale = 1;
  if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, rounded(x), rounded(y))) {
    scale = std::max(gdk_monitor_get_scale_factor(monitor), 1);
  }
  return shell::PhysicalPoint{x * scale, y * scale};
}

// ---- notifications from GTK -----------------------------------------------------------------

void GtkNativeWindow::report_geometry() {
  // Called for both configure-event and size-allocate, which often repeat the same values;
  // comparing with the last reported ones keeps the repeats from the delegate.
  if (m_destroyed)
    return;
  const shell::PhysicalSize size = inner_size();
  if (m_last_size != size) {
    // Stored before the delegate is called, so a report nested inside that call compares with the
    // new size and does not repeat it.
    m_last_size = size;
    m_delegate.on_resized(size);
  }
  // on_resized may have destroyed the window.
  if (m_destroyed)
    return;
  const shell::PhysicalPosition position = outer_position();
  if (m_last_position != position) {
    m_last_position = position;
    m_delegate.on_moved(position);
  }
}

// The close button and close() on a realized window both arrive here, and the delegate has to
// answer before the handler returns.
int GtkNativeWindow::on_delete_event(GtkWidget*, GdkEvent*, void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  const bool allowed = window->m_delegate.on_close_requested();
  return allowed ? FALSE : TRUE;  // FALSE lets GTK destroy the window
}

// GTK can emit "destroy" more than once, and the flag lets only the first through. It is set
// before the delegate is told, so requests made from on_destroyed fail.
void GtkNativeWindow::on_destroy(GtkWidget*, void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  if (window->m_destroyed)
    return;
  window->m_destroyed = true;
  window->m_delegate.on_destroyed();
}

// Returning FALSE lets GTK's own handler run next and take the new size in.
int GtkNativeWindow::on_configure_event(GtkWidget*, GdkEventConfigure*, void* self) {
  static_cast<GtkNativeWindow*>(self)->report_geometry();
  return FALSE;
}

void GtkNativeWindow::on_size_allocate(GtkWidget*, GdkRectangle*, void* self) {
  static_cast<GtkNativeWindow*>(self)->report_geometry();
}

int GtkNativeWindow::on_window_state_event(GtkWidget*, GdkEventWindowState* event, void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  const GdkWindowState state = event->new_window_state;
  window->m_minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  window->m_fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  // Updated only when this bit changed. Otherwise an unrelated event, such as minimizing, would
  // overwrite the requested value under a window manager that never reports the bit.
  if ((event->changed_mask & GDK_WINDOW_STATE_ABOVE) != 0) {
    window->m_always_on_top = (state & GDK_WINDOW_STATE_ABOVE) != 0;
  }
  return FALSE;
}

// Only a change is passed on, so repeated focus events do not reach the delegate; on_focus_out
// mirrors this.
int GtkNativeWindow::on_focus_in(GtkWidget*, GdkEvent*, void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  if (!window->m_focused) {
    window->m_focused = true;
    window->m_delegate.on_focus_changed(true);
  }
  return FALSE;
}

int GtkNativeWindow::on_focus_out(GtkWidget*, GdkEvent*, void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  if (window->m_focused) {
    window->m_focused = false;
    window->m_delegate.on_focus_changed(false);
  }
  return FALSE;
}

// GTK tells of a new scale before the window has its size at that scale (on X11 the window is
// resized right after, and the window manager may adjust it), so the change is reported once
// the main loop is idle again, with the size the window has then.
void GtkNativeWindow::on_scale_factor_notify(void*, void*, void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  // Notifications that come while one is pending fold into it. The low priority lets GTK's
  // resizing and redrawing run first.
  if (window->m_destroyed || window->m_scale_source != 0)
    return;
  window->m_scale_source =
      g_idle_add_full(G_PRIORITY_LOW, &on_deferred_scale_change, window, nullptr);
}

int GtkNativeWindow::on_deferred_scale_change(void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  window->m_scale_source = 0;
  // Read now, not at the notification: a scale that went from 1 to 2 and back to 1 in the meantime
  // is not reported.
  const int scale = window->scale();
  if (window->m_destroyed || scale == window->m_last_scale)
    return G_SOURCE_REMOVE;
  window->m_last_scale = scale;
  window->m_delegate.on_scale_factor_changed(scale, window->inner_size());
  return G_SOURCE_REMOVE;
}

void GtkNativeWindow::on_theme_notify(void*, void*, void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  // A window with a theme of its own does not follow the system.
  if (window->m_destroyed || window->m_theme_override)
    return;
  // Not compared with the last theme reported, so switching between two dark themes also calls the
  // delegate.
  window->m_delegate.on_theme_changed(window->system_theme());
}

// GTK's own realize handler runs before this one, so the GdkWindow exists by now.
void GtkNativeWindow::on_realize(GtkWidget*, void* self) {
  static_cast<GtkNativeWindow*>(self)->update_wm_functions();
}

// ---- mouse presses, for start_dragging ------------------------------------------------------

void GtkNativeWindow::track_button_presses(GtkWidget* widget) {
  // Keeps the pointer in m_watched valid even if the widget is destroyed first; the destructor
  // disconnects the handlers and drops the reference.
  g_object_ref(widget);
  m_watched.push_back(widget);
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(widget, "button-press-event", G_CALLBACK(&on_button_press), this);
  g_signal_connect(widget, "button-release-event", G_CALLBACK(&on_button_release), this);
}

int GtkNativeWindow::on_button_press(GtkWidget*, GdkEventButton* event, void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  // A double click sends its plain presses and also a GDK_2BUTTON_PRESS, which is ignored here.
  if (event->type == GDK_BUTTON_PRESS) {
    window->m_press =
        MousePress{event->button, rounded(event->x_root), rounded(event->y_root), event->time};
  }
  return FALSE;  // the web view still gets the press
}

// Clears the press whichever button was released.
int GtkNativeWindow::on_button_release(GtkWidget*, GdkEventButton*, void* self) {
  static_cast<GtkNativeWindow*>(self)->m_press.reset();
  return FALSE;
}

// ---- files dragged over the window ----------------------------------------------------------
//
// GTK reports a drag as motions, then either a leave or (leave, drop). Entering is reported
// once the dragged paths have arrived; the leave that GTK sends just before a drop is held
// back until the main loop is idle, and dropped when the drop follows.

shell::PhysicalPosition GtkNativeWindow::drag_position(GtkWidget* widget, int x, int y) const {
  // Turns widget coordinates into window ones: with the widget 30 units below the window's top,
  // (10, 5) becomes (10, 35), or (20, 70) in pixels at scale 2. If GTK cannot translate, the
  // widget's own coordinates are used.
  int window_x = x;
  int window_y = y;
  if (!gtk_widget_translate_coordinates(widget, m_window, x, y, &window_x, &window_y)) {
    window_x = x;
    window_y = y;
  }
  return {physical(window_x), physical(window_y)};
}

void GtkNativeWindow::report_file_drags_on(GtkWidget* widget) {
  g_object_ref(widget);
  m_watched.push_back(widget);
  GtkTargetEntry target{const_cast<char*>(kUriListTarget.data()), 0, 0};
  // With no default behaviours, GTK leaves the drag to these handlers: they must ask for the data,
  // answer each motion with a status and finish the drop. GTK copies the target entry, so a local
  // one will do.
  gtk_drag_dest_set(widget, static_cast<GtkDestDefaults>(0), &target, 1, GDK_ACTION_COPY);
  g_signal_connect(widget, "drag-motion", G_CALLBACK(&on_drag_motion), this);
  g_signal_connect(widget, "drag-leave", G_CALLBACK(&on_drag_leave), this);
  g_signal_connect(widget, "drag-drop", G_CALLBACK(&on_drag_drop), this);
  g_signal_connect(widget, "drag-data-received", G_CALLBACK(&on_drag_data_received), this);
}

int GtkNativeWindow::on_drag_motion(GtkWidget* widget, GdkDragContext* context, int x, int y,
                                    unsigned time, void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  window->m_drag_position = window->drag_position(widget, x, y);
  // A motion after a leave means the drag is still here, so the held-back leave is cancelled.
  if (window->m_leave_source != 0) {  // still the same drag
    g_source_remove(window->m_leave_source);
    window->m_leave_source = 0;
  }
  // The first motion only asks for the paths, which arrive later in on_drag_data_received. Until
  // that has reported the enter, further motions just update the position, so the delegate never
  // gets an "over" before its "enter".
  if (!window->m_drag_entered) {
    window->m_drag_entered = true;
    window->m_enter_reported = false;
    gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(kUriListTarget.data()), time);
  } else if (window->m_enter_reported) {
    shell::DragEvent event;
    event.kind = shell::DragEvent::Kind::kOver;
    event.position = window->m_drag_position;
    window->m_delegate.on_drag(event);
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void GtkNativeWindow::on_drag_leave(GtkWidget* widget, GdkDragContext*, unsigned, void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  // Stops the widget's own leave handling from running after ours.
  g_signal_stop_emission_by_name(widget, "drag-leave");
  if (window->m_leave_source == 0) {
    window->m_leave_source = g_idle_add(&on_deferred_drag_leave, window);
  }
}

int GtkNativeWindow::on_deferred_drag_leave(void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  window->m_leave_source = 0;
  // A drop is waiting for its data, and on_drag_data_received needs the state as it is and will
  // clear it.
  if (window->m_drop_pending)
    return G_SOURCE_REMOVE;
  // Saved before the flags are cleared: a drag that left before its paths arrived was never
  // announced, so no leave is reported for it either.
  const bool reported = window->m_enter_reported;
  window->m_drag_entered = false;
  window->m_enter_reported = false;
  if (reported && !window->m_destroyed) {
    shell::DragEvent event;
    event.kind = shell::DragEvent::Kind::kLeave;
    window->m_delegate.on_drag(event);
  }
  return G_SOURCE_REMOVE;
}

int GtkNativeWindow::on_drag_drop(GtkWidget* widget, GdkDragContext* context, int x, int y,
                                  unsigned time, void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  // This leave belongs to the drop, so the delegate gets the drop alone.
  if (window->m_leave_source != 0) {
    g_source_remove(window->m_leave_source);
    window->m_leave_source = 0;
  }
  window->m_drag_position = window->drag_position(widget, x, y);
  // Tells on_drag_data_received that the next data to arrive completes a drop, not an enter.
  window->m_drop_pending = true;
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(kUriListTarget.data()), time);
  return TRUE;
}

// Answers the requests of both on_drag_motion and on_drag_drop; the flags tell which case applies.
// If neither does, as when the drag left before its data came, the data is ignored.
void GtkNativeWindow::on_drag_data_received(GtkWidget* widget, GdkDragContext* context, int, int,
                                            GtkSelectionData* data, unsigned, unsigned time,
                                            void* self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> paths;
  if (char** uris = gtk_selection_data_get_uris(data); uris != nullptr) {
    for (char** uri = uris; *uri != nullptr; ++uri) {
      if (char* path = g_filename_from_uri(*uri, nullptr, nullptr); path != nullptr) {
        paths.emplace_back(path);
        g_free(path);
      }
    }
    g_strfreev(uris);
  }
  shell::DragEvent event;
  event.paths = std::move(paths);
  event.position = window->m_drag_position;
  // Tested first, so a drop made before the enter's data came is reported by whichever answer
  // arrives first. That clears all three flags, and the second answer then matches neither branch.
  if (window->m_drop_pending) {
    window->m_drop_pending = false;
    window->m_drag_entered = false;
    window->m_enter_reported = false;
    // Tells the source the drop succeeded and that it must not delete its files, as this was a
    // copy.
    gtk_drag_finish(context, TRUE, FALSE, time);
    event.kind = shell::DragEvent::Kind::kDrop;
    if (!window->m_destroyed)
      window->m_delegate.on_drag(event);
  } else if (window->m_drag_entered && !window->m_enter_reported) {
    // Set before the delegate is called; from here on, motions are reported as "over" and a leave
    // will be reported too.
    window->m_enter_reported = true;
    event.kind = shell::DragEvent::Kind::kEnter;
    if (!window->m_destroyed)
      window->m_delegate.on_drag(event);
  }
}

}  // namespace tarnwick::gtk

// A native window of the gtk backend: one GtkWindow holding a vertical box with the window's
// menu bar (when it has one) above its web view. It turns the seam's requests into GTK calls and
// the window's GDK events into delegate calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/platform.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkEventConfigure GdkEventConfigure;
typedef struct _GdkEventWindowState GdkEventWindowState;
typedef struct _GdkEventButton GdkEventButton;
typedef struct _GdkDragContext GdkDragContext;
typedef struct _GtkSelectionData GtkSelectionData;
typedef union _GdkEvent GdkEvent;
typedef struct _cairo_rectangle_int cairo_rectangle_int_t;
typedef struct _GtkAccelGroup GtkAccelGroup;
typedef cairo_rectangle_int_t GdkRectangle;

namespace tarnwick::gtk {

// Main thread only, like every GTK object. Destroying the object destroys the GtkWindow
// without a delegate call.
class GtkNativeWindow : public shell::NativeWindow {
 public:
  GtkNativeWindow(const shell::WindowAttributes& attributes, shell::WindowDelegate& delegate);
  ~GtkNativeWindow() override;
  GtkNativeWindow(const GtkNativeWindow&) = delete;
  GtkNativeWindow& operator=(const GtkNativeWindow&) = delete;

  Result<void> show() override;
  Result<void> hide() override;
  Result<void> set_focus() override;
  Result<void> close() override;
  Result<void> destroy() override;
  Result<void> maximize() override;
  Result<void> unmaximize() override;
  Result<void> minimize() override;
  Result<void> unminimize() override;

  bool is_visible() const override;
  bool is_minimized() const override { return m_minimized; }
  bool is_maximized() const override;
  bool is_focused() const override;
  bool is_fullscreen() const override { return m_fullscreen; }
  bool is_decorated() const override;
  bool is_resizable() const override;
  bool is_maximizable() const override { return m_maximizable; }
  bool is_minimizable() const override { return m_minimizable; }
  bool is_closable() const override;
  bool is_enabled() const override;
  bool is_always_on_top() const override { return m_always_on_top; }
  std::string title() const override;

  shell::PhysicalSize inner_size() const override;
  shell::PhysicalSize outer_size() const override;
  shell::PhysicalPosition inner_position() const override;
  shell::PhysicalPosition outer_position() const override;
  double scale_factor() const override;
  shell::Theme theme() const override;

  std::optional<shell::MonitorInfo> current_monitor() const override;
  std::optional<shell::MonitorInfo> primary_monitor() const override;
  std::vector<shell::MonitorInfo> available_monitors() const override;
  Result<shell::PhysicalPoint> cursor_position() const override;

  Result<void> start_dragging() override;
  Result<void> set_menu(std::optional<std::vector<shell::MenuItemAttributes>> menu) override;
  Result<void> popup_menu(std::vector<shell::MenuItemAttributes> menu,
                          std::optional<shell::PhysicalPosition> position) override;

  // ---- for the web view ----
  // The GtkWindow; valid as long as this object lives, even after the window was destroyed.
  GtkWidget* widget() const { return m_window; }
  bool destroyed() const { return m_destroyed; }
  // Puts `content` in the window below the menu bar, filling the rest, and shows it.
  void set_content(GtkWidget* content);
  // Remembers mouse presses on `widget`, for start_dragging().
  void track_button_presses(GtkWidget* widget);
  // Reports files dragged over `widget` to the delegate instead of letting the widget take
  // them.
  void report_file_drags_on(GtkWidget* widget);

 private:
  struct MousePress {
    unsigned button = 0;
    int root_x = 0;
    int root_y = 0;
    std::uint32_t time = 0;
  };

  void apply_attributes(const shell::WindowAttributes& attributes);
  void update_wm_functions();
  // Shows the window without letting the window manager give it the focus when `focus` is
  // false.
  void show_window(bool focus);
  int scale() const;
  shell::Theme system_theme() const;
  // Physical pixels from GTK's logical ones.
  std::int32_t physical(int logical) const { return logical * scale(); }

  // GTK signal handlers.
  static int on_delete_event(GtkWidget* widget, GdkEvent* event, void* self);
  static void on_destroy(GtkWidget* widget, void* self);
  static int on_configure_event(GtkWidget* widget, GdkEventConfigure* event, void* self);
  static void on_size_allocate(GtkWidget* widget, GdkRectangle* allocation, void* self);
  static int on_deferred_close(void* self);
  static int on_window_state_event(GtkWidget* widget, GdkEventWindowState* event, void* self);
  static int on_focus_in(GtkWidget* widget, GdkEvent* event, void* self);
  static int on_focus_out(GtkWidget* widget, GdkEvent* event, void* self);
  static void on_scale_factor_notify(void* object, void* pspec, void* self);
  static int on_deferred_scale_change(void* self);
  static void on_theme_notify(void* settings, void* pspec, void* self);
  static void on_realize(GtkWidget* widget, void* self);
  static int on_button_press(GtkWidget* widget, GdkEventButton* event, void* self);
  static int on_button_release(GtkWidget* widget, GdkEventButton* event, void* self);
  static int on_drag_motion(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time,
                            void* self);
  static void on_drag_leave(GtkWidget* widget, GdkDragContext* context, unsigned time, void* self);
  static int on_drag_drop(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time,
                          void* self);
  static void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, int x, int y,
                                    GtkSelectionData* data, unsigned info, unsigned time,
                                    void* self);
  static int on_deferred_drag_leave(void* self);

  void report_geometry();
  // A drag position on `widget`, in the window's physical pixels.
  shell::PhysicalPosition drag_position(GtkWidget* widget, int x, int y) const;
  // A menu item was chosen: reported to the delegate from the main loop, once GTK is done with
  // the menu (the delegate may replace it).
  static void on_menu_choice(GtkWidget* item, const std::string& id, void* self);
  static int on_deferred_menu_choices(void* self);

  shell::WindowDelegate& m_delegate;
  GtkWidget* m_window = nullptr;  // holds one reference of ours
  GtkWidget* m_box = nullptr;     // the window's child: menu bar and content
  GtkWidget* m_content = nullptr;
  GtkWidget* m_menu_bar = nullptr;          // holds one reference of ours
  GtkAccelGroup* m_accelerators = nullptr;  // the menu bar's shortcuts; one reference of ours
  GtkWidget* m_popup = nullptr;             // the last context menu; one reference of ours
  std::vector<std::string> m_chosen;        // menu choices not yet reported
  unsigned m_choice_source = 0;
  void* m_settings = nullptr;         // the GtkSettings whose theme we follow
  std::vector<GtkWidget*> m_watched;  // other widgets our handlers are connected to
  bool m_destroyed = false;
  bool m_minimized = false;
  bool m_fullscreen = false;
  bool m_focused = false;
  bool m_always_on_top = false;
  bool m_maximizable = true;
  bool m_minimizable = true;
  std::optional<shell::Theme> m_theme_override;
  std::optional<shell::PhysicalSize> m_last_size;
  std::optional<shell::PhysicalPosition> m_last_position;
  int m_last_scale = 1;
  std::optional<MousePress> m_press;

  // The file drag in progress over this window.
  bool m_drag_entered = false;    // the data of the drag was asked for
  bool m_enter_reported = false;  // kEnter went to the delegate
  bool m_drop_pending = false;
  unsigned m_leave_source = 0;
  unsigned m_scale_source = 0;  // a scale change waiting to be reported
  unsigned m_close_source = 0;  // a close() of a never-shown window, waiting to run
  shell::PhysicalPosition m_drag_position;
};

}  // namespace tarnwick::gtk

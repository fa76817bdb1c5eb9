// A window of the headless backend: a record of the state a real window would have, with entry
// points through which a test plays the user (close button, focus, resizing, dragging files).
#pragma once

#include <cstddef>
#include <string>

#include "shell/platform.h"

namespace tarnwick::headless {

class HeadlessPlatform;

// Main thread only, like every native window.
class HeadlessWindow : public shell::NativeWindow {
 public:
  HeadlessWindow(HeadlessPlatform& platform, shell::WindowAttributes attributes,
                 shell::WindowDelegate& delegate);
  ~HeadlessWindow() override;

  Result<void> show() override;
  Result<void> hide() override;
  Result<void> set_focus() override;
  Result<void> close() override;
  Result<void> destroy() override;
  Result<void> maximize() override;
  Result<void> unmaximize() override;
  Result<void> minimize() override;
  Result<void> unminimize() override;

  bool is_visible() const override { return m_visible; }
  bool is_minimized() const override { return m_minimized; }
  bool is_maximized() const override { return m_maximized; }
  bool is_focused() const override { return m_focused; }
  bool is_fullscreen() const override { return m_attributes.fullscreen; }
  bool is_decorated() const override { return m_attributes.decorations; }
  bool is_resizable() const override { return m_attributes.resizable; }
  bool is_maximizable() const override { return m_attributes.maximizable; }
  bool is_minimizable() const override { return m_attributes.minimizable; }
  bool is_closable() const override { return m_attributes.closable; }
  bool is_enabled() const override { return true; }
  bool is_always_on_top() const override { return m_attributes.always_on_top; }
  std::string title() const override { return m_attributes.title; }

  shell::PhysicalSize inner_size() const override { return m_inner_size; }
  shell::PhysicalSize outer_size() const override;
  shell::PhysicalPosition inner_position() const override;
  shell::PhysicalPosition outer_position() const override { return m_outer_position; }
  double scale_factor() const override { return m_scale_factor; }
  shell::Theme theme() const override;

  std::optional<shell::MonitorInfo> current_monitor() const override;
  std::optional<shell::MonitorInfo> primary_monitor() const override;
  std::vector<shell::MonitorInfo> available_monitors() const override;
  Result<shell::PhysicalPoint> cursor_position() const override;
  Result<void> start_dragging() override;
  Result<void> set_menu(std::optional<std::vector<shell::MenuItemAttributes>> menu) override;
  Result<void> popup_menu(std::vector<shell::MenuItemAttributes> menu,
                          std::optional<shell::PhysicalPosition> position) override;

  // ---- for tests ----
  static constexpr std::uint32_t kTitleBarHeight = 30;  // outer minus inner height, decorated

  const shell::WindowAttributes& attributes() const { return m_attributes; }
  const std::string& label() const { return m_attributes.label; }
  bool destroyed() const { return m_destroyed; }
  std::size_t drag_starts() const { return m_drag_starts; }
  // How many times the shell called set_focus() / show().
  std::size_t focus_requests() const { return m_focus_requests; }
  std::size_t show_requests() const { return m_show_requests; }
  // The user clicks the close button: the delegate decides, and the window goes if allowed.
  void press_close_button();
  // The user or the system gives the window the focus, or takes it away.
  void fire_focus_changed(bool focused);
  void fire_resized(shell::PhysicalSize inner_size);
  void fire_moved(shell::PhysicalPosition outer_position);
  void fire_scale_factor_changed(double scale_factor);
  void fire_theme_changed(shell::Theme theme);
  void fire_drag(const shell::DragEvent& event);
  // The menu bar, if any, and the last menu popped up with where it was asked to open.
  const std::optional<std::vector<shell::MenuItemAttributes>>& menu() const { return m_menu; }
  const std::optional<std::vector<shell::MenuItemAttributes>>& last_popup() const {
    return m_popup;
  }
  const std::optional<shell::PhysicalPosition>& last_popup_position() const {
    return m_popup_position;
  }
  // The user chooses an item of the window's menu bar or popup menu.
  void choose_menu_item(std::string_view item_id);

 private:
  friend class HeadlessPlatform;
  // Called by the platform when the focus moves elsewhere.
  void lose_focus();
  void destroy_now();

  HeadlessPlatform& m_platform;
  shell::WindowAttributes m_attributes;
  shell::WindowDelegate& m_delegate;
  bool m_visible = false;
  bool m_minimized = false;
  bool m_maximized = false;
  bool m_focused = false;
  bool m_destroyed = false;
  std::optional<shell::Theme> m_system_theme;
  double m_scale_factor = 1.0;
  shell::PhysicalSize m_inner_size;
  shell::PhysicalPosition m_outer_position;
  std::size_t m_drag_starts = 0;
  std::optional<std::vector<shell::MenuItemAttributes>> m_menu;
  std::optional<std::vector<shell::MenuItemAttributes>> m_popup;
  std::optional<shell::PhysicalPosition> m_popup_position;
  std::size_t m_focus_requests = 0;
  std::size_t m_show_requests = 0;
};

}  // namespace tarnwick::headless

// A top-level Win32 window of the shell: styles from the window description, inner sizes in
// logical pixels scaled by the monitor's DPI, the minimum and maximum inner sizes enforced
// through WM_GETMINMAXINFO, DPI changes followed (WM_DPICHANGED), dark or light frames following
// the system, menus, and every notification handed to the shell's delegate.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/win32_accelerators.h"
#include "platform/win32/win32_drop_target.h"
#include "platform/win32/win32_icon.h"
#include "platform/win32/win32_menu.h"
#include "platform/win32/window_content.h"
#include "shell/platform.h"

namespace tarnwick::win32 {

// Main thread only. Destroying the object destroys the native window without telling the
// delegate.
class Win32Window : public shell::NativeWindow {
 public:
  static Result<std::unique_ptr<Win32Window>> create(const shell::WindowAttributes& attributes,
                                                     shell::WindowDelegate& delegate);
  ~Win32Window() override;

  HWND handle() const { return m_window; }
  // The content that fills the client area (the web view), told of resizes and the focus;
  // null for none. The content unsets itself before it goes.
  void set_content(WindowContent* content) { m_content = content; }
  // Whether files dragged over the window are reported to the delegate (on_drag); off at first.
  Result<void> set_file_drops(bool enabled);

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
  bool is_minimized() const override;
  bool is_maximized() const override;
  bool is_focused() const override;
  bool is_fullscreen() const override { return false; }
  bool is_decorated() const override { return m_attributes.decorations; }
  bool is_resizable() const override { return m_attributes.resizable; }
  bool is_maximizable() const override { return m_attributes.maximizable; }
  bool is_minimizable() const override { return m_attributes.minimizable; }
  bool is_closable() const override { return m_attributes.closable; }
  bool is_enabled() const override;
  bool is_always_on_top() const override;
  std::string title() const override;

  shell::PhysicalSize inner_size() const override;
  shell::PhysicalSize outer_size() const override;
  shell::PhysicalPosition inner_position() const override;
  shell::PhysicalPosition outer_position() const override;
  double scale_factor() const override;
  shell::Theme theme() const override { return m_theme; }

  std::optional<shell::MonitorInfo> current_monitor() const override;
  std::optional<shell::MonitorInfo> primary_monitor() const override;
  std::vector<shell::MonitorInfo> available_monitors() const override;
  Result<shell::PhysicalPoint> cursor_position() const override;
  Result<void> start_dragging() override;
  Result<void> set_menu(std::optional<std::vector<shell::MenuItemAttributes>> menu) override;
  Result<void> popup_menu(std::vector<shell::MenuItemAttributes> menu,
                          std::optional<shell::PhysicalPosition> position) override;

 private:
  Win32Window(const shell::WindowAttributes& attributes, shell::WindowDelegate& delegate);
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  Result<void> create_native();
  Result<void> gone_check() const;
  // The outer size for an inner size in physical pixels at `dpi`.
  SIZE outer_for_inner(LONG width, LONG height, UINT dpi) const;
  void fill_min_max(MINMAXINFO& info) const;
  // Tells the content the client area's size.
  void resize_content();
  // Opens the popup menu popup_menu() left waiting and reports the choice; returns when the
  // menu has closed.
  void open_popup();

  shell::WindowAttributes m_attributes;
  shell::WindowDelegate& m_delegate;
  HWND m_window = nullptr;
  bool m_destroyed = false;
  shell::Theme m_theme = shell::Theme::kLight;
  IconHandle m_icon;
  std::optional<NativeMenu> m_menu_bar;
  AcceleratorTable m_accelerators;  // the menu bar's shortcuts, bound to the window
  // Set while files dragged over the window are reported.
  std::unique_ptr<FileDropRegistration> m_file_drops;
  std::shared_ptr<NativeMenu> m_popup;  // waiting to open
  POINT m_popup_point{};                // where it opens, in screen pixels
  bool m_popup_open = false;            // a popup menu's loop runs
  WindowContent* m_content = nullptr;
  // Expires when the object goes: a menu loop that outlived it checks it.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace tarnwick::win32

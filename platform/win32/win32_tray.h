// The notification-area icon: Shell_NotifyIconW with a 32 x 32 icon and a UTF-16 tooltip, its
// mouse messages translated for the shell (tray_mouse.h), the menu opened when a button is
// released, and the icon added again when Explorer restarts ("TaskbarCreated").
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/win32/tray_mouse.h"
#include "platform/win32/win32_icon.h"
#include "platform/win32/win32_menu.h"
#include "shell/platform.h"

namespace tarnwick::win32 {

// Main thread only. Each icon has a hidden top-level window of its own that receives the icon's
// messages (a message-only window would not hear Explorer's TaskbarCreated broadcast).
class Win32Tray : public shell::NativeTray {
 public:
  static Result<std::unique_ptr<Win32Tray>> create(const shell::TraySpec& spec,
                                                   shell::TrayDelegate& delegate);
  ~Win32Tray() override;

  Result<void> set_icon(shell::RgbaImage icon) override;
  Result<void> set_tooltip(std::optional<std::string> tooltip) override;
  Result<void> set_menu(std::vector<shell::MenuItemSpec> menu) override;
  Result<void> set_visible(bool visible) override;
  // Windows shows no text beside notification-area icons.
  Result<void> set_title(std::optional<std::string> title) override;

 private:
  Win32Tray(const shell::TraySpec& spec, shell::TrayDelegate& delegate);
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  Result<void> create_native();
  // NIM_ADD (and the version) or NIM_MODIFY with icon and tooltip.
  bool notify(DWORD action);
  void open_menu(POINT at);
  bool pointer_over_icon(POINT pointer) const;

  shell::TraySpec m_spec;
  shell::TrayDelegate& m_delegate;
  HWND m_window = nullptr;
  UINT m_icon_id = 0;
  IconHandle m_icon;
  std::optional<NativeMenu> m_menu;
  bool m_visible = true;
  bool m_added = false;
  TrayPointerTracker m_pointer;
};

}  // namespace tarnwick::win32

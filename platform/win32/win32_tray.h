// The notification-area icon: Shell_NotifyIconW with an icon drawn for the small-icon size at
// the taskbar's scale (the program's mark from the executable's image made for that size, a
// page's image scaled smoothly), redrawn when the scale changes, and a UTF-16 tooltip, its
// mouse and keyboard messages translated for the shell (tray_mouse.h), the menu opened when a
// button is released or from the keyboard, and the icon added again when Explorer restarts
// ("TaskbarCreated"). The menu's loop is modal and the shell's calls run inside it: a menu
// changed or a tray removed meanwhile leaves the shown menu open until its loop ends, and a
// choice is reported only while the tray lives and still has the chosen item.
#pragma once

#include <windows.h>

#include <memory>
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
  static Result<std::unique_ptr<Win32Tray>> create(const shell::TrayAttributes& attributes,
                                                   shell::TrayDelegate& delegate);
  ~Win32Tray() override;

  Result<void> set_icon(shell::RgbaImage icon) override;
  Result<void> set_tooltip(std::optional<std::string> tooltip) override;
  Result<void> set_menu(std::vector<shell::MenuItemAttributes> menu) override;
  Result<void> set_visible(bool visible) override;
  // Windows shows no text beside notification-area icons.
  Result<void> set_title(std::optional<std::string> title) override;

  // The hidden window that hears the icon's messages (for tests, which play Explorer's part).
  HWND window() const { return m_window; }
  // The icon shown now (for tests).
  HICON icon() const { return m_icon.get(); }

 private:
  Win32Tray(const shell::TrayAttributes& attributes, shell::TrayDelegate& delegate);
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  Result<void> create_native();
  // NIM_ADD (and the version) or NIM_MODIFY with icon and tooltip.
  bool notify(DWORD action);
  // The icon for `image` at the scale of the moment.
  Result<IconHandle> make_icon(const shell::RgbaImage& image) const;
  // The taskbar's scale is now `dpi`: the icon is drawn again when its size changes.
  void follow_scale(UINT dpi);
  void open_menu(POINT at);
  bool pointer_over_icon(POINT pointer) const;

  shell::TrayAttributes m_attributes;
  shell::TrayDelegate& m_delegate;
  HWND m_window = nullptr;
  UINT m_icon_id = 0;
  IconHandle m_icon;
  UINT m_dpi = 96;                           // the scale the icon is drawn for
  std::shared_ptr<const NativeMenu> m_menu;  // shared with the loop of a shown menu
  bool m_menu_open = false;                  // a menu's loop runs
  bool m_visible = true;
  bool m_added = false;
  TrayPointerTracker m_pointer;
  UINT m_previous_event = 0;  // the icon's last message that was not a move
  // Expires when the tray goes: a menu loop that outlived it checks it.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace tarnwick::win32

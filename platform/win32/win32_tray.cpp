#include "platform/win32/win32_tray.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "config/default_icon.h"
#include "platform/win32/icon_images.h"
#include "platform/win32/support/error_text.h"
#include "platform/win32/support/wide_text.h"
#include "platform/win32/tooltip_cut.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_monitors.h"
#include "platform/win32/window_class.h"

namespace tarnwick::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"TarnwickTray";
constexpr UINT kTrayMessage = WM_APP + 20;
constexpr UINT_PTR kPointerTimer = 1;
constexpr UINT kPointerPollMilliseconds = 100;

UINT taskbar_created_message() {
  // Windows gives the same number for this name to every program that registers it, so Explorer's
  // broadcast can be recognised.
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

Result<void> register_tray_window_class(WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kWindowClass;
  return register_window_class(window_class, "cannot register the tray window class");
}

// The taskbar's scale: the primary monitor's, where the notification area is.
UINT taskbar_dpi() {
  return dpi_for_monitor(primary_monitor_handle());
}

}  // namespace

Win32Tray::Win32Tray(const shell::TrayAttributes& attributes, shell::TrayDelegate& delegate)
    : m_attributes(attributes), m_delegate(delegate) {}

Win32Tray::~Win32Tray() {
  m_alive.reset();
  // An open menu closes with its tray; its loop then returns to a caller that finds it gone.
  if (m_menu_open)
    EndMenu();
  if (m_added) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = m_window;
    data.uID = m_icon_id;
    Shell_NotifyIconW(NIM_DELETE, &data);
  }
  if (m_window != nullptr) {
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
  }
}

Result<std::unique_ptr<Win32Tray>> Win32Tray::create(const shell::TrayAttributes& attributes,
                                                     shell::TrayDelegate& delegate) {
  auto registered = register_tray_window_class(&Win32Tray::window_procedure);
  if (!registered)
    return registered.take_error();
  std::unique_ptr<Win32Tray> tray(new Win32Tray(attributes, delegate));
  auto created = tray->create_native();
  if (!created)
    return created.take_error();
  return tray;
}

Result<IconHandle> Win32Tray::make_icon(const shell::RgbaImage& image) const {
  const std::uint32_t side = small_icon_side(m_dpi);
  // The program's own mark is drawn from the executable's image made for that size.
  if (image.width == config::kDefaultIconSize && image.height == config::kDefaultIconSize &&
      image.rgba == config::default_window_icon()) {
    if (auto own = executable_icon_image(side))
      return icon_from_rgba(*own);
  }
  return icon_from_rgba(scaled_square(image, side));
}

void Win32Tray::follow_scale(UINT dpi) {
  if (small_icon_side(dpi) == small_icon_side(m_dpi)) {
    m_dpi = dpi;
    return;
  }
  m_dpi = dpi;
  auto icon = make_icon(m_attributes.icon);
  if (!icon)
    return;  // the icon drawn for the old scale stays
  m_icon = std::move(*icon);
  if (m_added)
    notify(NIM_MODIFY);
}

Result<void> Win32Tray::create_native() {
  static UINT next_id = 1;
  m_icon_id = next_id++;
  m_dpi = taskbar_dpi();
  auto icon = make_icon(m_attributes.icon);
  if (!icon)
    return icon.take_error();
  m_icon = std::move(*icon);
  if (!m_attributes.menu.empty()) {
    auto menu = NativeMenu::build(m_attributes.menu, false);
    if (!menu)
      return menu.take_error();
    m_menu = std::make_shared<const NativeMenu>(std::move(*menu));
  }
  // A hidden, never shown top-level window: it hears the icon and Explorer's broadcasts.
  m_window = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_OVERLAPPED, 0, 0, 0, 0,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (m_window == nullptr)
    return fail("cannot create the tray window: " + last_error_text());
  SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  (void)taskbar_created_message();
  if (!notify(NIM_ADD))
    return fail("cannot add the tray icon: " + last_error_text());
  m_added = true;
  return success();
}

bool Win32Tray::notify(DWORD action) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = m_window;
  data.uID = m_icon_id;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = m_icon.get();
  const std::wstring tip = to_wide(m_attributes.tooltip.value_or(""));
  // szTip holds 127 UTF-16 code units and the terminator (zeroed above).
  const std::size_t kept = utf16_cut_length(
      std::u16string_view(reinterpret_cast<const char16_t*>(tip.data()), tip.size()),
      std::size(data.szTip) - 1);
  std::copy_n(tip.data(), kept, data.szTip);
  if (!Shell_NotifyIconW(action, &data))
    return false;
  if (action == NIM_ADD) {
    data.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &data);
  }
  return true;
}

Result<void> Win32Tray::set_icon(shell::RgbaImage icon) {
  auto made = make_icon(icon);
  if (!made)
    return made.take_error();
  m_icon = std::move(*made);
  m_attributes.icon = std::move(icon);
  if (m_added && !notify(NIM_MODIFY))
    return fail(last_error_text());
  return success();
}

Result<void> Win32Tray::set_tooltip(std::optional<std::string> tooltip) {
  m_attributes.tooltip = std::move(tooltip);
  if (m_added && !notify(NIM_MODIFY))
    return fail(last_error_text());
  return success();
}

Result<void> Win32Tray::set_menu(std::vector<shell::MenuItemAttributes> menu) {
  if (menu.empty()) {
    m_menu.reset();
  } else {
    auto built = NativeMenu::build(menu, false);
    if (!built)
      return built.take_error();
    // A menu shown now stays open: its loop holds it.
    m_menu = std::make_shared<const NativeMenu>(std::move(*built));
  }
  m_attributes.menu = std::move(menu);
  return success();
}

Result<void> Win32Tray::set_visible(bool visible) {
  if (visible == m_visible)
    return success();
  m_visible = visible;
  if (visible) {
    if (!notify(NIM_ADD))
      return fail(last_error_text());
    m_added = true;
  } else if (m_added) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = m_window;
    data.uID = m_icon_id;
    Shell_NotifyIconW(NIM_DELETE, &data);
    m_added = false;
  }
  return success();
}

Result<void> Win32Tray::set_title(std::optional<std::string> title) {
  m_attributes.title = std::move(title);
  return success();
}

void Win32Tray::open_menu(POINT at) {
  if (!m_menu || m_menu_open)
    return;
  // Held here until its loop ends, whatever the page does to the tray meanwhile.
  const std::shared_ptr<const NativeMenu> shown = m_menu;
  const std::weak_ptr<int> alive = m_alive;
  m_menu_open = true;
  // The menu closes when the user clicks elsewhere only if our window is in the foreground.
  SetForegroundWindow(m_window);
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(shown->handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, at.x, at.y,
                     0, m_window, nullptr));
  if (alive.expired())
    return;  // the tray was removed while its menu was open
  m_menu_open = false;
  PostMessageW(m_window, WM_NULL, 0, 0);
  if (command == 0)
    return;
  // Numbers restart in every menu: the choice is the shown menu's item, reported while the
  // tray's menu still has it.
  const std::string id = shown->item_id(command);
  if (!id.empty() && m_menu && m_menu->has_item(id))
    m_delegate.on_menu_item(id);
}

bool Win32Tray::pointer_over_icon(POINT pointer) const {
  NOTIFYICONIDENTIFIER identifier{};
  identifier.cbSize = sizeof(identifier);
  identifier.hWnd = m_window;
  identifier.uID = m_icon_id;
  RECT rect{};
  if (FAILED(Shell_NotifyIconGetRect(&identifier, &rect)))
    return false;
  return PtInRect(&rect, pointer) != FALSE;
}

LRESULT CALLBACK Win32Tray::window_procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  auto* self = reinterpret_cast<Win32Tray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr)
    return DefWindowProcW(window, message, wparam, lparam);
  return self->handle_message(message, wparam, lparam);
}

LRESULT Win32Tray::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == taskbar_created_message() && taskbar_created_message() != 0) {
    // Explorer restarted and forgot every icon: add ours again.
    if (m_visible)
      m_added = notify(NIM_ADD);
    return 0;
  }
  if (message == WM_DPICHANGED) {
    follow_scale(HIWORD(wparam));
    return 0;
  }
  if (message == WM_DISPLAYCHANGE || message == WM_SETTINGCHANGE) {
    follow_scale(taskbar_dpi());
    return DefWindowProcW(m_window, message, wparam, lparam);
  }
  if (message == kTrayMessage) {
    // Version 4: the event in the low word of lParam, the anchor point in wParam.
    const UINT event = LOWORD(lparam);
    POINT pointer{};
    GetCursorPos(&pointer);
    const shell::PhysicalPoint position{static_cast<double>(pointer.x),
                                        static_cast<double>(pointer.y)};
    // The shell may remove the tray while it hears an event.
    const std::weak_ptr<int> alive = m_alive;
    if (event == WM_MOUSEMOVE) {
      const bool entering = !m_pointer.inside();
      m_delegate.on_tray_event(m_pointer.moved(position));
      if (entering && !alive.expired())
        SetTimer(m_window, kPointerTimer, kPointerPollMilliseconds, nullptr);
      return 0;
    }
    const POINT anchor{GET_X_LPARAM(wparam), GET_Y_LPARAM(wparam)};
    const TrayMouseAction action =
        translate_tray_mouse(event, m_previous_event, position,
                             {static_cast<double>(anchor.x), static_cast<double>(anchor.y)},
                             m_attributes.menu_on_left_click, m_attributes.menu_on_right_click);
    m_previous_event = event;
    for (const shell::TrayEvent& tray_event : action.events) {
      m_delegate.on_tray_event(tray_event);
      if (alive.expired())
        return 0;
    }
    if (action.open_menu)
      open_menu(action.at_anchor ? anchor : pointer);
    return 0;
  }
  if (message == WM_TIMER && wparam == kPointerTimer) {
    POINT pointer{};
    GetCursorPos(&pointer);
    const shell::PhysicalPoint position{static_cast<double>(pointer.x),
                                        static_cast<double>(pointer.y)};
    if (auto left = m_pointer.polled(position, pointer_over_icon(pointer))) {
      KillTimer(m_window, kPointerTimer);
      m_delegate.on_tray_event(*left);
    }
    return 0;
  }
  return DefWindowProcW(m_window, message, wparam, lparam);
}

}  // namespace tarnwick::win32

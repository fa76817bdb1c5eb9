#include "platform/win32/win32_window.h"

#include <windowsx.h>

#include <utility>

#include "platform/win32/support/error_text.h"
#include "platform/win32/support/wide_text.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_event_loop.h"
#include "platform/win32/win32_monitors.h"
#include "platform/win32/win32_theme.h"
#include "platform/win32/window_class.h"
#include "platform/win32/window_style.h"

namespace tarnwick::win32 {
namespace {

// The portable style bits go to CreateWindowExW without translation, so a value that differs from
// the Windows header has to stop the build here.
static_assert(kWsPopup == WS_POPUP && kWsCaption == WS_CAPTION && kWsSysMenu == WS_SYSMENU);
static_assert(kWsThickFrame == WS_THICKFRAME && kWsMinimizeBox == WS_MINIMIZEBOX);
static_assert(kWsMaximizeBox == WS_MAXIMIZEBOX && kWsClipChildren == WS_CLIPCHILDREN);
static_assert(kWsExTopmost == WS_EX_TOPMOST && kWsExToolWindow == WS_EX_TOOLWINDOW);
static_assert(kWsExAppWindow == WS_EX_APPWINDOW && kBaseDpi == USER_DEFAULT_SCREEN_DPI);

constexpr wchar_t kWindowClass[] = L"TarnwickWindow";
constexpr UINT kOpenPopupMessage = WM_APP + 10;  // opens the popup menu waiting in m_popup
constexpr const char* kGoneText = "the window is destroyed";

Result<void> register_main_window_class() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kWindowClass;
  return register_window_class(window_class, "cannot register the window class");
}

}  // namespace

Win32Window::Win32Window(const shell::WindowAttributes& attributes, shell::WindowDelegate& delegate)
    : m_attributes(attributes), m_delegate(delegate) {}

Win32Window::~Win32Window() {
  m_alive.reset();
  // A popup menu of this window still open ends with it (its loop returns to a caller that
  // finds the window gone).
  if (m_popup_open)
    EndMenu();
  if (m_window != nullptr && !m_destroyed) {
    // Gone without a word to the delegate: the shell is releasing the window itself.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
    m_destroyed = true;
    // The window destroys the menu bar it holds.
    if (m_menu_bar)
      m_menu_bar->release();
    AcceleratorTable::unbind(m_window);
    m_file_drops.reset();
    DestroyWindow(m_window);
  }
}

Result<std::unique_ptr<Win32Window>> Win32Window::create(const shell::WindowAttributes& attributes,
                                                         shell::WindowDelegate& delegate) {
  auto registered = register_main_window_class();
  if (!registered)
    return registered.take_error();
  std::unique_ptr<Win32Window> window(new Win32Window(attributes, delegate));
  auto created = window->create_native();
  if (!created)
    return created.take_error();
  return window;
}

Result<void> Win32Window::create_native() {
  const WindowStyle style = window_style(m_attributes);
  // The window opens on the primary monitor unless it is placed; it is resized below if the
  // system puts it on a monitor of another scale.
  HMONITOR monitor = primary_monitor_handle();
  UINT dpi = dpi_for_monitor(monitor);
  double scale = scale_factor_from_dpi(dpi);
  const SIZE outer = outer_for_inner(to_physical(m_attributes.width, scale),
                                     to_physical(m_attributes.height, scale), dpi);
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  if (m_attributes.x && m_attributes.y) {
    x = to_physical(*m_attributes.x, scale);
    y = to_physical(*m_attributes.y, scale);
  } else if (m_attributes.center) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
      const RECT& work = info.rcWork;
      x = work.left + (work.right - work.left - outer.cx) / 2;
      y = work.top + (work.bottom - work.top - outer.cy) / 2;
    }
  }
  const std::wstring title = to_wide(m_attributes.title);
  m_window =
      CreateWindowExW(style.ex_style, kWindowClass, title.c_str(), style.style, x, y, outer.cx,
                      outer.cy, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (m_window == nullptr)
    return fail("cannot create the window: " + last_error_text());
  SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&window_procedure));

  // Placed by the system on a monitor of another scale: give it its inner size there.
  const UINT actual_dpi = dpi_for_window(m_window);
  if (actual_dpi != dpi) {
    dpi = actual_dpi;
    scale = scale_factor_from_dpi(dpi);
    const SIZE rescaled = outer_for_inner(to_physical(m_attributes.width, scale),
                                          to_physical(m_attributes.height, scale), dpi);
    SetWindowPos(m_window, nullptr, 0, 0, rescaled.cx, rescaled.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  if (!m_attributes.closable) {
    if (HMENU system_menu = GetSystemMenu(m_window, FALSE)) {
      EnableMenuItem(system_menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    }
  }
  if (m_attributes.icon) {
    auto icon = icon_from_rgba(*m_attributes.icon);
    if (icon) {
      m_icon = std::move(*icon);
      SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon.get()));
      SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon.get()));
    }
  }
  m_theme = m_attributes.theme.value_or(system_frame_theme());
  apply_frame_theme(m_window, m_theme);
  if (m_attributes.always_on_bottom) {
    SetWindowPos(m_window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  if (m_attributes.visible) {
    const bool take_focus = m_attributes.focus && m_attributes.focusable;
    int show = take_focus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE;
    if (m_attributes.maximized)
      show = SW_SHOWMAXIMIZED;
    ShowWindow(m_window, show);
    if (take_focus)
      SetForegroundWindow(m_window);
  } else if (m_attributes.maximized) {
    // Remembered for when it is shown.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(m_window, &placement);
    placement.showCmd = SW_HIDE;
    placement.flags |= WPF_RESTORETOMAXIMIZED;
    SetWindowPlacement(m_window, &placement);
  }
  return success();
}

SIZE Win32Window::outer_for_inner(LONG width, LONG height, UINT dpi) const {
  const WindowStyle style = window_style(m_attributes);
  RECT rect{0, 0, width, height};
  adjust_window_rect_for_dpi(rect, style.style, m_menu_bar.has_value(), style.ex_style, dpi);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void Win32Window::fill_min_max(MINMAXINFO& info) const {
  const UINT dpi = dpi_for_window(m_window);
  const double scale = scale_factor_from_dpi(dpi);
  if (m_attributes.min_width || m_attributes.min_height) {
    const SIZE minimum =
        outer_for_inner(to_physical(m_attributes.min_width.value_or(0), scale),
                        to_physical(m_attributes.min_height.value_or(0), scale), dpi);
    if (m_attributes.min_width)
      info.ptMinTrackSize.x = minimum.cx;
    if (m_attributes.min_height)
      info.ptMinTrackSize.y = minimum.cy;
  }
  if (m_attributes.max_width || m_attributes.max_height) {
    const SIZE maximum =
        outer_for_inner(to_physical(m_attributes.max_width.value_or(0), scale),
                        to_physical(m_attributes.max_height.value_or(0), scale), dpi);
    if (m_attributes.max_width)
      info.ptMaxTrackSize.x = maximum.cx;
    if (m_attributes.max_height)
      info.ptMaxTrackSize.y = maximum.cy;
  }
}

// Windows may give a dead handle's value to another window, so a non-null m_window does not prove
// that the window still exists.
Result<void> Win32Window::gone_check() const {
  if (m_destroyed || m_window == nullptr)
    return fail(kGoneText);
  return success();
}

Result<void> Win32Window::show() {
  if (auto alive = gone_check(); !alive)
    return alive;
  // Visible already, or minimised: unchanged. SW_SHOWNA neither restores nor activates.
  if (!IsWindowVisible(m_window))
    ShowWindow(m_window, SW_SHOWNA);
  return success();
}

Result<void> Win32Window::hide() {
  if (auto alive = gone_check(); !alive)
    return alive;
  ShowWindow(m_window, SW_HIDE);
  return success();
}

Result<void> Win32Window::set_focus() {
  if (auto alive = gone_check(); !alive)
    return alive;
  if (!SetForegroundWindow(m_window)) {
    // Windows may refuse a foreground change; the window then flashes in the taskbar instead.
    BringWindowToTop(m_window);
  }
  // Taking the focus brings WM_SETFOCUS to handle_message, which hands it on to the content.
  SetFocus(m_window);
  return success();
}

// Success means only that the request was queued; the delegate may still refuse it later.
Result<void> Win32Window::close() {
  if (auto alive = gone_check(); !alive)
    return alive;
  // As the close button: WM_CLOSE, where the delegate decides.
  if (!PostMessageW(m_window, WM_CLOSE, 0, 0))
    return fail(last_error_text());
  return success();
}

// Does not ask the delegate, unlike close(). DestroyWindow sends WM_DESTROY before it returns, so
// on_destroyed has already run when this reports success.
Result<void> Win32Window::destroy() {
  if (auto alive = gone_check(); !alive)
    return alive;
  if (!DestroyWindow(m_window))
    return fail(last_error_text());
  return success();
}

Result<void> Win32Window::maximize() {
  if (auto alive = gone_check(); !alive)
    return alive;
  ShowWindow(m_window, SW_MAXIMIZE);
  return success();
}

Result<void> Win32Window::unmaximize() {
  if (auto alive = gone_check(); !alive)
    return alive;
  // The check matters because SW_RESTORE would also bring back a minimised window.
  if (IsZoomed(m_window))
    ShowWindow(m_window, SW_RESTORE);
  return success();
}

Result<void> Win32Window::minimize() {
  if (auto alive = gone_check(); !alive)
    return alive;
  ShowWindow(m_window, SW_MINIMIZE);
  return success();
}

Result<void> Win32Window::unminimize() {
  if (auto alive = gone_check(); !alive)
    return alive;
  // Without the check SW_RESTORE would shrink a maximised window. One that was maximised before it
  // was minimised comes back maximised.
  if (IsIconic(m_window))
    ShowWindow(m_window, SW_RESTORE);
  return success();
}

// A minimised window still counts as visible to Windows. This and the following state queries
// answer false once the window is destroyed.
bool Win32Window::is_visible() const {
  return !m_destroyed && IsWindowVisible(m_window);
}
bool Win32Window::is_minimized() const {
  return !m_destroyed && IsIconic(m_window);
}
bool Win32Window::is_maximized() const {
  return !m_destroyed && IsZoomed(m_window);
}
bool Win32Window::is_focused() const {
  return !m_destroyed && GetForegroundWindow() == m_window;
}
bool Win32Window::is_enabled() const {
  return !m_destroyed && IsWindowEnabled(m_window);
}
// Reads the live style bit and not the description, so a change made after creation shows up.
bool Win32Window::is_always_on_top() const {
  return !m_destroyed && (GetWindowLongPtrW(m_window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

std::string Win32Window::title() const {
  if (m_destroyed)
    return m_attributes.title;
  const int length = GetWindowTextLengthW(m_window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(m_window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return to_utf8(text);
}

// Physical pixels of the client area; a destroyed window or a failed call gives a
// default-constructed size, as in the geometry queries below.
shell::PhysicalSize Win32Window::inner_size() const {
  RECT rect{};
  if (m_destroyed || !GetClientRect(m_window, &rect))
    return {};
  return {static_cast<std::uint32_t>(rect.right - rect.left),
          static_cast<std::uint32_t>(rect.bottom - rect.top)};
}

shell::PhysicalSize Win32Window::outer_size() const {
  RECT rect{};
  if (m_destroyed || !GetWindowRect(m_window, &rect))
    return {};
  return {static_cast<std::uint32_t>(rect.right - rect.left),
          static_cast<std::uint32_t>(rect.bottom - rect.top)};
}

// Maps the client area's own origin to screen coordinates, so frame and menu bar are already
// accounted for.
shell::PhysicalPosition Win32Window::inner_position() const {
  POINT origin{0, 0};
  if (m_destroyed || !ClientToScreen(m_window, &origin))
    return {};
  return {origin.x, origin.y};
}

shell::PhysicalPosition Win32Window::outer_position() const {
  RECT rect{};
  if (m_destroyed || !GetWindowRect(m_window, &rect))
    return {};
  return {rect.left, rect.top};
}

double Win32Window::scale_factor() const {
  if (m_destroyed)
    return 1.0;
  return scale_factor_from_dpi(dpi_for_window(m_window));
}

std::optional<shell::MonitorInfo> Win32Window::current_monitor() const {
  if (m_destroyed)
    return std::nullopt;
  // Taking the nearest monitor gives an answer even when the window lies wholly off screen.
  return monitor_info(MonitorFromWindow(m_window, MONITOR_DEFAULTTONEAREST));
}

std::optional<shell::MonitorInfo> Win32Window::primary_monitor() const {
  return monitor_info(primary_monitor_handle());
}

std::vector<shell::MonitorInfo> Win32Window::available_monitors() const {
  return all_monitors();
}

// Screen coordinates, independent of this window, so there is no gone_check and it works after
// destruction too.
Result<shell::PhysicalPoint> Win32Window::cursor_position() const {
  POINT point{};
  if (!GetCursorPos(&point))
    return fail(last_error_text());
  return shell::PhysicalPoint{static_cast<double>(point.x), static_cast<double>(point.y)};
}

Result<void> Win32Window::start_dragging() {
  if (auto alive = gone_check(); !alive)
    return alive;
  // The window that saw the button press may hold the mouse capture, which would keep the mouse
  // messages from the move loop.
  ReleaseCapture();
  // Posted: the move loop is modal and must not run inside the caller.
  POINT point{};
  GetCursorPos(&point);
  // Poses as a button press on the caption, which makes the default handling start its usual
  // window move.
  PostMessageW(m_window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
  return success();
}

Result<void> Win32Window::set_menu(std::optional<std::vector<shell::MenuItemAttributes>> menu) {
  if (auto alive = gone_check(); !alive)
    return alive;
  // Keep the inner size: the bar takes its room from the outer size.
  const shell::PhysicalSize inner = inner_size();
  std::optional<NativeMenu> built;
  AcceleratorTable shortcuts;
  if (menu) {
    auto made = NativeMenu::build(*menu, true);
    if (!made)
      return made.take_error();
    auto table = AcceleratorTable::build(*menu);
    if (!table)
      return table.take_error();
    built = std::move(*made);
    shortcuts = std::move(*table);
  }
  SetMenu(m_window, built ? built->handle() : nullptr);
  m_menu_bar = std::move(built);  // the old bar is destroyed after it left the window
  shortcuts.bind(m_window);
  m_accelerators = std::move(shortcuts);  // likewise the old shortcuts
  const SIZE outer = outer_for_inner(static_cast<LONG>(inner.width),
                                     static_cast<LONG>(inner.height), dpi_for_window(m_window));
  SetWindowPos(m_window, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return success();
}

Result<void> Win32Window::set_file_drops(bool enabled) {
  if (auto alive = gone_check(); !alive)
    return alive;
  if (!enabled) {
    m_file_drops.reset();
    return success();
  }
  if (m_file_drops)
    return success();
  auto registration = FileDropRegistration::start(m_window, m_delegate);
  if (!registration)
    return registration.take_error();
  m_file_drops = std::move(*registration);
  return success();
}

Result<void> Win32Window::popup_menu(std::vector<shell::MenuItemAttributes> menu,
                                     std::optional<shell::PhysicalPosition> position) {
  if (auto alive = gone_check(); !alive)
    return alive;
  auto built = NativeMenu::build(menu, false);
  if (!built)
    return built.take_error();
  POINT point{};
  if (position) {
    point = POINT{position->x, position->y};
    ClientToScreen(m_window, &point);
  } else {
    GetCursorPos(&point);
  }
  // The menu's loop is modal: it runs from the event loop once this call has returned, so the
  // caller is answered at once and other calls never run inside this one. A later menu replaces
  // one still waiting.
  m_popup = std::make_shared<NativeMenu>(std::move(*built));
  m_popup_point = point;
  if (!PostMessageW(m_window, kOpenPopupMessage, 0, 0)) {
    m_popup.reset();
    return fail("cannot open the menu: " + last_error_text());
  }
  return success();
}

void Win32Window::open_popup() {
  if (!m_popup)
    return;
  if (m_popup_open) {
    // One menu at a time: the open one closes and the new one follows.
    EndMenu();
    PostMessageW(m_window, kOpenPopupMessage, 0, 0);
    return;
  }
  // Held here until its loop ends, whatever the page does to the window meanwhile.
  const std::shared_ptr<NativeMenu> shown = std::move(m_popup);
  const std::weak_ptr<int> alive = m_alive;
  m_popup_open = true;
  SetForegroundWindow(m_window);
  const UINT command =
      static_cast<UINT>(TrackPopupMenu(shown->handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                       m_popup_point.x, m_popup_point.y, 0, m_window, nullptr));
  if (alive.expired())
    return;  // the window was released while its menu was open
  m_popup_open = false;
  if (command == 0 || m_destroyed)
    return;
  const std::string id = shown->item_id(command);
  if (!id.empty())
    m_delegate.on_menu_item(id);
}

// The stored pointer is null before create_native sets it and after the destructor clears it; such
// messages get default handling.
LRESULT CALLBACK Win32Window::window_procedure(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr)
    return DefWindowProcW(window, message, wparam, lparam);
  return self->handle_message(message, wparam, lparam);
}

void Win32Window::resize_content() {
  RECT client{};
  if (m_content != nullptr && GetClientRect(m_window, &client))
    m_content->on_client_resized(client);
}

LRESULT Win32Window::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETMINMAXINFO:
      fill_min_max(*reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_ENDSESSION:
      if (wparam != FALSE)
        request_program_stop();
      return 0;
    case WM_CLOSE:
      if (m_delegate.on_close_requested())
        DestroyWindow(m_window);
      return 0;
    case WM_DESTROY:
      m_destroyed = true;
      // The window destroys the menu bar it holds.
      if (m_menu_bar)
        m_menu_bar->release();
      AcceleratorTable::unbind(m_window);
      m_file_drops.reset();
      m_delegate.on_destroyed();
      return 0;
    case WM_SIZE:
      if (m_content != nullptr)
        m_content->on_window_shown(wparam != SIZE_MINIMIZED && IsWindowVisible(m_window));
      resize_content();
      m_delegate.on_resized(inner_size());
      break;
    case WM_SHOWWINDOW:
      // Sent before the window's visibility changes: wparam is the new one.
      if (m_content != nullptr)
        m_content->on_window_shown(wparam != FALSE && !IsIconic(m_window));
      break;
    case WM_SETFOCUS:
      if (m_content != nullptr)
        m_content->on_window_focused();
      break;
    case WM_MOVE:
      if (m_content != nullptr)
        m_content->on_window_moved();
      m_delegate.on_moved(outer_position());
      break;
    case WM_ACTIVATE:
      m_delegate.on_focus_changed(LOWORD(wparam) != WA_INACTIVE);
      break;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(m_window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      resize_content();
      m_delegate.on_scale_factor_changed(scale_factor_from_dpi(HIWORD(wparam)), inner_size());
      return 0;
    }
    case WM_SETTINGCHANGE:
      if (!m_attributes.theme && is_colour_setting_change(lparam)) {
        const shell::Theme theme = system_frame_theme();
        if (theme != m_theme) {
          m_theme = theme;
          apply_frame_theme(m_window, theme);
          m_delegate.on_theme_changed(theme);
        }
      }
      break;
    case WM_COMMAND:
      // From the menu bar (0) or one of its shortcuts (1).
      if (HIWORD(wparam) <= 1 && lparam == 0 && m_menu_bar) {
        const std::string id = m_menu_bar->item_id(LOWORD(wparam));
        if (!id.empty())
          m_delegate.on_menu_item(id);
        return 0;
      }
      break;
    case kOpenPopupMessage:
      open_popup();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(m_window, message, wparam, lparam);
}

}  // namespace tarnwick::win32

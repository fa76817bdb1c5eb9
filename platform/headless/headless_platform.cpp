#include "platform/headless/headless_platform.h"

#include <algorithm>

namespace tarnwick::headless {
namespace {

template <typename T>
void erase_pointer(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

HeadlessPlatform::HeadlessPlatform() {
  m_monitor.name = "Headless";
  m_monitor.size = {1920, 1080};
  m_monitor.position = {0, 0};
  // The work area is 40 pixels shorter than the monitor (1080 - 1040), leaving a strip at the
  // bottom outside it.
  m_monitor.work_area = {{0, 0}, {1920, 1040}};
  m_monitor.scale_factor = 1.0;
}

HeadlessPlatform::~HeadlessPlatform() = default;

Result<void> HeadlessPlatform::check_webview_engine() {
  if (m_engine_failure)
    return fail(*m_engine_failure);
  return success();
}

Result<std::unique_ptr<shell::NativeWindow>> HeadlessPlatform::create_window(
    const shell::WindowAttributes& attributes, shell::WindowDelegate& delegate) {
  if (m_window_failure) {
    std::string text = std::move(*m_window_failure);
    m_window_failure.reset();
    return fail(std::move(text));
  }
  auto window = std::make_unique<HeadlessWindow>(*this, attributes, delegate);
  m_windows.push_back(window.get());
  ++m_windows_created;
  if (attributes.visible && attributes.focus && attributes.focusable)
    move_focus_to(window.get());
  return std::unique_ptr<shell::NativeWindow>(std::move(window));
}

Result<std::unique_ptr<shell::NativeWebView>> HeadlessPlatform::create_webview(
    shell::NativeWindow& window, const shell::WebViewAttributes& attributes,
    shell::WebViewDelegate& delegate) {
  if (m_webview_failure) {
    std::string text = std::move(*m_webview_failure);
    m_webview_failure.reset();
    return fail(std::move(text));
  }
  auto* headless_window = dynamic_cast<HeadlessWindow*>(&window);
  if (headless_window == nullptr)
    return fail("not a headless window");
  const bool ready = !m_defer_webview;
  m_defer_webview = false;
  auto webview =
      std::make_unique<HeadlessWebView>(*this, *headless_window, attributes, delegate, ready);
  m_webviews.push_back(webview.get());
  return std::unique_ptr<shell::NativeWebView>(std::move(webview));
}

Result<std::unique_ptr<shell::NativeTray>> HeadlessPlatform::create_tray(
    const shell::TrayAttributes& attributes, shell::TrayDelegate& delegate) {
  if (m_tray_failure) {
    std::string text = std::move(*m_tray_failure);
    m_tray_failure.reset();
    return fail(std::move(text));
  }
  shell::TrayAttributes numbered = attributes;
  if (numbered.id.empty())
    numbered.id = "tray-" + std::to_string(++m_trays_created);
  auto tray = std::make_unique<HeadlessTray>(*this, std::move(numbered), delegate);
  m_trays.push_back(tray.get());
  return std::unique_ptr<shell::NativeTray>(std::move(tray));
}

HeadlessWindow* HeadlessPlatform::window(std::string_view label) const {
  for (HeadlessWindow* window : m_windows) {
    if (!window->destroyed() && window->label() == label)
      return window;
  }
  return nullptr;
}

std::vector<HeadlessWindow*> HeadlessPlatform::windows() const {
  std::vector<HeadlessWindow*> live;
  for (HeadlessWindow* window : m_windows) {
    if (!window->destroyed())
      live.push_back(window);
  }
  return live;
}

HeadlessWebView* HeadlessPlatform::webview(std::string_view label) const {
  for (HeadlessWebView* webview : m_webviews) {
    if (webview->label() == label)
      return webview;
  }
  return nullptr;
}

std::vector<HeadlessTray*> HeadlessPlatform::trays() const {
  return m_trays;
}

void HeadlessPlatform::forget_window(HeadlessWindow* window) {
  erase_pointer(m_windows, window);
  if (m_focused == window)
    m_focused = nullptr;
}

void HeadlessPlatform::forget_webview(HeadlessWebView* webview) {
  erase_pointer(m_webviews, webview);
}

void HeadlessPlatform::forget_tray(HeadlessTray* tray) {
  erase_pointer(m_trays, tray);
}

void HeadlessPlatform::move_focus_to(HeadlessWindow* window) {
  if (m_focused == window)
    return;
  HeadlessWindow* previous = m_focused;
  m_focused = window;
  if (previous != nullptr) {
    previous->m_focused = false;
    previous->m_delegate.on_focus_changed(false);
  }
  window->m_focused = true;
  window->m_delegate.on_focus_changed(true);
}

void HeadlessPlatform::forget_focus(HeadlessWindow* window) {
  if (m_focused == window)
    m_focused = nullptr;
}

shell::PhysicalPosition HeadlessPlatform::next_system_position() {
  // Cascades by 32 pixels and wraps after eight windows: a count of 3 gives 64 + 96 = 160 on both
  // axes, and a count of 8 is back at 64.
  const auto step = static_cast<std::int32_t>(32 * (m_windows_created % 8));
  return {m_monitor.work_area.position.x + 64 + step, m_monitor.work_area.position.y + 64 + step};
}

}  // namespace tarnwick::headless

namespace tarnwick::shell {

Result<std::unique_ptr<Platform>> create_platform() {
  return std::unique_ptr<Platform>(std::make_unique<headless::HeadlessPlatform>());
}

}  // namespace tarnwick::shell

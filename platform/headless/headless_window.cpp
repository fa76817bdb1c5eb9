#include "platform/headless/headless_window.h"

#include <algorithm>
#include <cmath>

#include "platform/headless/headless_platform.h"

namespace tarnwick::headless {
namespace {

// A logical length clamped to its optional bounds, in physical pixels at `scale`.
std::uint32_t physical_length(double logical, std::optional<double> min, std::optional<double> max,
                              double scale) {
  if (min)
    logical = std::max(logical, *min);
  if (max)
    logical = std::min(logical, *max);
  return static_cast<std::uint32_t>(std::lround(std::max(logical, 0.0) * scale));
}

const char kGoneText[] = "the window was destroyed";

}  // namespace

HeadlessWindow::HeadlessWindow(HeadlessPlatform& platform, shell::WindowAttributes attributes,
                               shell::WindowDelegate& delegate)
    : m_platform(platform), m_attributes(std::move(attributes)), m_delegate(delegate) {
  const shell::MonitorInfo monitor = m_platform.monitor();
  m_scale_factor = monitor.scale_factor;
  m_inner_size = {physical_length(m_attributes.width, m_attributes.min_width,
                                  m_attributes.max_width, m_scale_factor),
                  physical_length(m_attributes.height, m_attributes.min_height,
                                  m_attributes.max_height, m_scale_factor)};
  const shell::PhysicalSize outer = outer_size();
  if (m_attributes.x && m_attributes.y) {
    m_outer_position = {static_cast<std::int32_t>(std::lround(*m_attributes.x * m_scale_factor)),
                        static_cast<std::int32_t>(std::lround(*m_attributes.y * m_scale_factor))};
  } else if (m_attributes.center) {
    m_outer_position = {monitor.position.x + (static_cast<std::int32_t>(monitor.size.width) -
                                              static_cast<std::int32_t>(outer.width)) /
                                                 2,
                        monitor.position.y + (static_cast<std::int32_t>(monitor.size.height) -
                                              static_cast<std::int32_t>(outer.height)) /
                                                 2};
  } else {
    m_outer_position = m_platform.next_system_position();
  }
  m_maximized = m_attributes.maximized;
  m_visible = m_attributes.visible;
}

HeadlessWindow::~HeadlessWindow() {
  m_platform.forget_window(this);
}

Result<void> HeadlessWindow::show() {
  if (m_destroyed)
    return fail(kGoneText);
  ++m_show_requests;
  m_visible = true;
  return success();
}

Result<void> HeadlessWindow::hide() {
  if (m_destroyed)
    return fail(kGoneText);
  m_visible = false;
  if (m_focused)
    lose_focus();
  return success();
}

Result<void> HeadlessWindow::set_focus() {
  if (m_destroyed)
    return fail(kGoneText);
  ++m_focus_requests;
  m_platform.move_focus_to(this);
  return success();
}

Result<void> HeadlessWindow::close() {
  if (m_destroyed)
    return fail(kGoneText);
  press_close_button();
  return success();
}

Result<void> HeadlessWindow::destroy() {
  if (m_destroyed)
    return fail(kGoneText);
  destroy_now();
  return success();
}

Result<void> HeadlessWindow::maximize() {
  if (m_destroyed)
    return fail(kGoneText);
  m_maximized = true;
  return success();
}

Result<void> HeadlessWindow::unmaximize() {
  if (m_destroyed)
    return fail(kGoneText);
  m_maximized = false;
  return success();
}

Result<void> HeadlessWindow::minimize() {
  if (m_destroyed)
    return fail(kGoneText);
  m_minimized = true;
  if (m_focused)
    lose_focus();
  return success();
}

Result<void> HeadlessWindow::unminimize() {
  if (m_destroyed)
    return fail(kGoneText);
  m_minimized = false;
  return success();
}

shell::PhysicalSize HeadlessWindow::outer_size() const {
  const std::uint32_t frame = m_attributes.decorations ? kTitleBarHeight : 0;
  return {m_inner_size.width, m_inner_size.height + frame};
}

shell::PhysicalPosition HeadlessWindow::inner_position() const {
  const std::int32_t frame =
      m_attributes.decorations ? static_cast<std::int32_t>(kTitleBarHeight) : 0;
  return {m_outer_position.x, m_outer_position.y + frame};
}

shell::Theme HeadlessWindow::theme() const {
  if (m_attributes.theme)
    return *m_attributes.theme;
  return m_system_theme.value_or(shell::Theme::kLight);
}

std::optional<shell::MonitorInfo> HeadlessWindow::current_monitor() const {
  return m_platform.monitor();
}

std::optional<shell::MonitorInfo> HeadlessWindow::primary_monitor() const {
  return m_platform.monitor();
}

std::vector<shell::MonitorInfo> HeadlessWindow::available_monitors() const {
  return {m_platform.monitor()};
}

Result<shell::PhysicalPoint> HeadlessWindow::cursor_position() const {
  return m_platform.cursor_position();
}

Result<void> HeadlessWindow::start_dragging() {
  if (m_destroyed)
    return fail(kGoneText);
  ++m_drag_starts;
  return success();
}

Result<void> HeadlessWindow::set_menu(std::optional<std::vector<shell::MenuItemAttributes>> menu) {
  if (m_destroyed)
    return fail(kGoneText);
  m_menu = std::move(menu);
  return success();
}

Result<void> HeadlessWindow::popup_menu(std::vector<shell::MenuItemAttributes> menu,
                                        std::optional<shell::PhysicalPosition> position) {
  if (m_destroyed)
    return fail(kGoneText);
  m_popup = std::move(menu);
  m_popup_position = position;
  return success();
}

void HeadlessWindow::choose_menu_item(std::string_view item_id) {
  if (!m_destroyed)
    m_delegate.on_menu_item(item_id);
}

void HeadlessWindow::press_close_button() {
  if (m_destroyed)
    return;
  if (m_delegate.on_close_requested())
    destroy_now();
}

void HeadlessWindow::fire_focus_changed(bool focused) {
  if (m_destroyed)
    return;
  if (focused) {
    m_platform.move_focus_to(this);
  } else if (m_focused) {
    lose_focus();
  }
}

void HeadlessWindow::fire_resized(shell::PhysicalSize inner_size) {
  if (m_destroyed)
    return;
  m_inner_size = inner_size;
  m_delegate.on_resized(inner_size);
}

void HeadlessWindow::fire_moved(shell::PhysicalPosition outer_position) {
  if (m_destroyed)
    return;
  m_outer_position = outer_position;
  m_delegate.on_moved(outer_position);
}

void HeadlessWindow::fire_scale_factor_changed(double scale_factor) {
  if (m_destroyed || scale_factor <= 0)
    return;
  const double ratio = scale_factor / m_scale_factor;
  m_scale_factor = scale_factor;
  m_inner_size = {static_cast<std::uint32_t>(std::lround(m_inner_size.width * ratio)),
                  static_cast<std::uint32_t>(std::lround(m_inner_size.height * ratio))};
  m_delegate.on_scale_factor_changed(scale_factor, m_inner_size);
}

void HeadlessWindow::fire_theme_changed(shell::Theme theme) {
  if (m_destroyed)
    return;
  m_system_theme = theme;
  m_delegate.on_theme_changed(theme);
}

void HeadlessWindow::fire_drag(const shell::DragEvent& event) {
  if (m_destroyed)
    return;
  m_delegate.on_drag(event);
}

void HeadlessWindow::lose_focus() {
  m_focused = false;
  // Both records are cleared before the delegate is called, so its callback finds the window
  // unfocused.
  m_platform.forget_focus(this);
  m_delegate.on_focus_changed(false);
}

void HeadlessWindow::destroy_now() {
  if (m_destroyed)
    return;
  if (m_focused) {
    m_focused = false;
    m_platform.forget_focus(this);
  }
  m_visible = false;
  m_destroyed = true;
  m_delegate.on_destroyed();
}

}  // namespace tarnwick::headless

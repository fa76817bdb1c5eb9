#include "platform/headless/headless_tray.h"

#include "platform/headless/headless_platform.h"

namespace tarnwick::headless {

HeadlessTray::HeadlessTray(HeadlessPlatform& platform, shell::TrayAttributes attributes,
                           shell::TrayDelegate& delegate)
    : m_platform(platform), m_attributes(std::move(attributes)), m_delegate(delegate) {}

HeadlessTray::~HeadlessTray() {
  m_platform.forget_tray(this);
}

Result<void> HeadlessTray::set_icon(RgbaImage icon) {
  m_attributes.icon = std::move(icon);
  return success();
}

Result<void> HeadlessTray::set_tooltip(std::optional<std::string> tooltip) {
  m_attributes.tooltip = std::move(tooltip);
  return success();
}

Result<void> HeadlessTray::set_menu(std::vector<shell::MenuItemAttributes> menu) {
  m_attributes.menu = std::move(menu);
  return success();
}

Result<void> HeadlessTray::set_title(std::optional<std::string> title) {
  m_attributes.title = std::move(title);
  return success();
}

Result<void> HeadlessTray::set_visible(bool visible) {
  m_visible = visible;
  return success();
}

void HeadlessTray::click(shell::MouseButton button, shell::ButtonState state) {
  shell::TrayEvent event;
  event.kind = shell::TrayEvent::Kind::kClick;
  event.button = button;
  event.state = state;
  m_delegate.on_tray_event(event);
}

// Sends two separate events, so the tray must survive whatever the delegate does on the press.
void HeadlessTray::click_and_release(shell::MouseButton button) {
  click(button, shell::ButtonState::kDown);
  click(button, shell::ButtonState::kUp);
}

// Sends the double-click event alone; a test that wants the presses and releases around it plays
// them with click().
void HeadlessTray::double_click(shell::MouseButton button) {
  shell::TrayEvent event;
  event.kind = shell::TrayEvent::Kind::kDoubleClick;
  event.button = button;
  m_delegate.on_tray_event(event);
}

void HeadlessTray::enter() {
  shell::TrayEvent event;
  event.kind = shell::TrayEvent::Kind::kEnter;
  m_delegate.on_tray_event(event);
}

void HeadlessTray::move() {
  shell::TrayEvent event;
  event.kind = shell::TrayEvent::Kind::kMove;
  m_delegate.on_tray_event(event);
}

void HeadlessTray::leave() {
  shell::TrayEvent event;
  event.kind = shell::TrayEvent::Kind::kLeave;
  m_delegate.on_tray_event(event);
}

void HeadlessTray::choose(std::string_view item_id) {
  m_delegate.on_menu_item(item_id);
}

}  // namespace tarnwick::headless

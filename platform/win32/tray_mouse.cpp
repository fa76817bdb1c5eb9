#include "platform/win32/tray_mouse.h"

namespace tarnwick::win32 {
namespace {

shell::TrayEvent event_of(shell::TrayEvent::Kind kind, shell::MouseButton button,
                          shell::ButtonState state, shell::PhysicalPoint position) {
  shell::TrayEvent event;
  event.kind = kind;
  event.button = button;
  event.state = state;
  event.position = position;
  return event;
}

using Kind = shell::TrayEvent::Kind;
using shell::ButtonState;
using shell::MouseButton;

// What each mouse message of the icon reports.
struct MouseMessage {
  std::uint32_t message;
  Kind kind;
  MouseButton button;
  ButtonState state;
};

constexpr MouseMessage kMouseMessages[] = {
    {kLeftButtonDown, Kind::kClick, MouseButton::kLeft, ButtonState::kDown},
    {kLeftButtonUp, Kind::kClick, MouseButton::kLeft, ButtonState::kUp},
    {kLeftButtonDoubleClick, Kind::kDoubleClick, MouseButton::kLeft, ButtonState::kDown},
    {kRightButtonDown, Kind::kClick, MouseButton::kRight, ButtonState::kDown},
    {kRightButtonUp, Kind::kClick, MouseButton::kRight, ButtonState::kUp},
    {kRightButtonDoubleClick, Kind::kDoubleClick, MouseButton::kRight, ButtonState::kDown},
    {kMiddleButtonDown, Kind::kClick, MouseButton::kMiddle, ButtonState::kDown},
    {kMiddleButtonUp, Kind::kClick, MouseButton::kMiddle, ButtonState::kUp},
    {kMiddleButtonDoubleClick, Kind::kDoubleClick, MouseButton::kMiddle, ButtonState::kDown},
};

}  // namespace

TrayMouseAction translate_tray_mouse(std::uint32_t message, std::uint32_t previous,
                                     shell::PhysicalPoint pointer, shell::PhysicalPoint anchor,
                                     bool menu_on_left_click, bool menu_on_right_click) {
  TrayMouseAction action;
  auto keyboard_click = [&](MouseButton button, bool opens_menu) {
    action.events.push_back(event_of(Kind::kClick, button, ButtonState::kDown, anchor));
    action.events.push_back(event_of(Kind::kClick, button, ButtonState::kUp, anchor));
    action.open_menu = opens_menu;
    action.at_anchor = true;
  };
  for (const MouseMessage& known : kMouseMessages) {
    if (known.message != message)
      continue;
    action.events.push_back(event_of(known.kind, known.button, known.state, pointer));
    if (message == kLeftButtonUp)
      action.open_menu = menu_on_left_click;
    else if (message == kRightButtonUp)
      action.open_menu = menu_on_right_click;
    return action;
  }
  if (message == kKeySelect)
    keyboard_click(MouseButton::kLeft, menu_on_left_click);
  // After a right click a context menu only repeats what the click did.
  if (message == kContextMenu && previous != kRightButtonUp)
    keyboard_click(MouseButton::kRight, menu_on_right_click);
  // Anything else is a move, or the select that follows a left click.
  return action;
}

shell::TrayEvent TrayPointerTracker::moved(shell::PhysicalPoint position) {
  shell::TrayEvent event;
  event.kind = m_inside ? Kind::kMove : Kind::kEnter;
  event.position = position;
  m_inside = true;
  return event;
}

std::optional<shell::TrayEvent> TrayPointerTracker::polled(shell::PhysicalPoint position,
                                                           bool over_icon) {
  if (!m_inside || over_icon)
    return std::nullopt;
  m_inside = false;
  shell::TrayEvent event;
  event.kind = Kind::kLeave;
  event.position = position;
  return event;
}

}  // namespace tarnwick::win32

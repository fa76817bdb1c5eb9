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

}  // namespace

TrayMouseAction translate_tray_mouse(std::uint32_t message, std::uint32_t previous,
                                     shell::PhysicalPoint pointer, shell::PhysicalPoint anchor,
                                     bool menu_on_left_click, bool menu_on_right_click) {
  using Kind = shell::TrayEvent::Kind;
  using shell::ButtonState;
  using shell::MouseButton;
  TrayMouseAction action;
  auto mouse = [&](Kind kind, MouseButton button, ButtonState state) {
    action.events.push_back(event_of(kind, button, state, pointer));
  };
  auto keyboard_click = [&](MouseButton button, bool opens_menu) {
    action.events.push_back(event_of(Kind::kClick, button, ButtonState::kDown, anchor));
    action.events.push_back(event_of(Kind::kClick, button, ButtonState::kUp, anchor));
    action.open_menu = opens_menu;
    action.at_anchor = true;
  };
  switch (message) {
    case kLeftButtonDown:
      mouse(Kind::kClick, MouseButton::kLeft, ButtonState::kDown);
      break;
    case kLeftButtonUp:
      mouse(Kind::kClick, MouseButton::kLeft, ButtonState::kUp);
      action.open_menu = menu_on_left_click;
      break;
    case kLeftButtonDoubleClick:
      mouse(Kind::kDoubleClick, MouseButton::kLeft, ButtonState::kDown);
      break;
    case kRightButtonDown:
      mouse(Kind::kClick, MouseButton::kRight, ButtonState::kDown);
      break;
    case kRightButtonUp:
      mouse(Kind::kClick, MouseButton::kRight, ButtonState::kUp);
      action.open_menu = menu_on_right_click;
      break;
    case kRightButtonDoubleClick:
      mouse(Kind::kDoubleClick, MouseButton::kRight, ButtonState::kDown);
      break;
    case kMiddleButtonDown:
      mouse(Kind::kClick, MouseButton::kMiddle, ButtonState::kDown);
      break;
    case kMiddleButtonUp:
      mouse(Kind::kClick, MouseButton::kMiddle, ButtonState::kUp);
      break;
    case kMiddleButtonDoubleClick:
      mouse(Kind::kDoubleClick, MouseButton::kMiddle, ButtonState::kDown);
      break;
    case kKeySelect:
      keyboard_click(MouseButton::kLeft, menu_on_left_click);
      break;
    case kContextMenu:
      // After a right click it only repeats what the click did.
      if (previous != kRightButtonUp)
        keyboard_click(MouseButton::kRight, menu_on_right_click);
      break;
    default:
      break;  // a move, or the select that follows a left click
  }
  return action;
}

shell::TrayEvent TrayPointerTracker::moved(shell::PhysicalPoint position) {
  shell::TrayEvent event;
  event.kind = m_inside ? shell::TrayEvent::Kind::kMove : shell::TrayEvent::Kind::kEnter;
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
  event.kind = shell::TrayEvent::Kind::kLeave;
  event.position = position;
  return event;
}

}  // namespace tarnwick::win32

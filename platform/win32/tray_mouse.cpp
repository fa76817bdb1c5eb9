/*
 * Turns the tray icon's mouse messages into shell events. Button messages go through a switch
 * without state, which also decides whether the menu opens. Pointer movement goes through a
 * tracker whose one flag remembers whether the pointer is inside: a move sets it and a poll away
 * from the icon clears it, so enter and leave alternate however many moves or polls come between.
 */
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

TrayMouseAction translate_tray_mouse(std::uint32_t message, shell::PhysicalPoint position,
                                     bool menu_on_left_click, bool menu_on_right_click) {
  using Kind = shell::TrayEvent::Kind;
  using shell::ButtonState;
  using shell::MouseButton;
  TrayMouseAction action;
  switch (message) {
    case kLeftButtonDown:
      action.event = event_of(Kind::kClick, MouseButton::kLeft, ButtonState::kDown, position);
      break;
    case kLeftButtonUp:
      action.event = event_of(Kind::kClick, MouseButton::kLeft, ButtonState::kUp, position);
      // The menu goes with the release, not the press, and the click event is still reported
      // beside it.
      action.open_menu = menu_on_left_click;
      break;
    case kLeftButtonDoubleClick:
      // Windows sends a double click as down, up, double click, up, so this event takes the place
      // of the second press and a plain release follows it.
      action.event = event_of(Kind::kDoubleClick, MouseButton::kLeft, ButtonState::kDown, position);
      break;
    case kRightButtonDown:
      action.event = event_of(Kind::kClick, MouseButton::kRight, ButtonState::kDown, position);
      break;
    case kRightButtonUp:
      action.event = event_of(Kind::kClick, MouseButton::kRight, ButtonState::kUp, position);
      action.open_menu = menu_on_right_click;
      break;
    case kRightButtonDoubleClick:
      action.event =
          event_of(Kind::kDoubleClick, MouseButton::kRight, ButtonState::kDown, position);
      break;
    case kMiddleButtonDown:
      action.event = event_of(Kind::kClick, MouseButton::kMiddle, ButtonState::kDown, position);
      break;
    case kMiddleButtonUp:
      action.event = event_of(Kind::kClick, MouseButton::kMiddle, ButtonState::kUp, position);
      break;
    case kMiddleButtonDoubleClick:
      action.event =
          event_of(Kind::kDoubleClick, MouseButton::kMiddle, ButtonState::kDown, position);
      break;
    default:
      // Other messages, kMouseMove among them, leave the event unset and the menu closed.
      break;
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
  // A poll before the first move, or another one after the leave, reports nothing.
  if (!m_inside || over_icon) return std::nullopt;
  m_inside = false;
  shell::TrayEvent event;
  event.kind = shell::TrayEvent::Kind::kLeave;
  event.position = position;
  return event;
}

}  // namespace tarnwick::win32

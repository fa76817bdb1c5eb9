#include "shell/window_events.h"

#include "bridge/page_api.h"

namespace tarnwick::shell {

bridge::Json size_payload(PhysicalSize size) {
  return {{"width", size.width}, {"height", size.height}};
}

bridge::Json position_payload(PhysicalPosition position) {
  return {{"x", position.x}, {"y", position.y}};
}

bridge::Json scale_change_payload(double scale_factor, PhysicalSize size) {
  return {{"scaleFactor", scale_factor}, {"size", size_payload(size)}};
}

// Leave falls out of the switch to the null payload. drag_event_name() switches on the same kinds,
// so a new kind needs a case in both functions.
bridge::Json drag_payload(const DragEvent& event) {
  switch (event.kind) {
    case DragEvent::Kind::kEnter:
    case DragEvent::Kind::kDrop:
      return {{"paths", event.paths}, {"position", position_payload(event.position)}};
    case DragEvent::Kind::kOver:
      return {{"position", position_payload(event.position)}};
    case DragEvent::Kind::kLeave:
      break;
  }
  return nullptr;
}

std::string_view drag_event_name(DragEvent::Kind kind) {
  switch (kind) {
    case DragEvent::Kind::kEnter:
      return page_api::kEventDragEnter;
    case DragEvent::Kind::kOver:
      return page_api::kEventDragOver;
    case DragEvent::Kind::kDrop:
      return page_api::kEventDragDrop;
    case DragEvent::Kind::kLeave:
      break;
  }
  return page_api::kEventDragLeave;
}

WindowEventRouter::WindowEventRouter(
    std::string window_label, bridge::EventService& events,
    std::function<void(std::string_view)> on_destroyed,
    std::function<void(std::string_view, std::string_view)> on_menu_item)
    : m_label(std::move(window_label)),
      m_events(events),
      m_on_destroyed(std::move(on_destroyed)),
      m_on_menu_item(std::move(on_menu_item)) {}

void WindowEventRouter::on_resized(PhysicalSize inner_size) {
  m_events.emit_window_event(m_label, page_api::kEventResize, size_payload(inner_size));
}

void WindowEventRouter::on_moved(PhysicalPosition outer_position) {
  m_events.emit_window_event(m_label, page_api::kEventMove, position_payload(outer_position));
}

bool WindowEventRouter::on_close_requested() {
  // Asked before the event goes out, so that the answer reflects the pages as they were when
  // the request arrived.
  const bool page_decides = m_events.has_window_listener(m_label, page_api::kEventCloseRequested);
  m_events.emit_window_event(m_label, page_api::kEventCloseRequested, nullptr);
  // With a page listening, page_decides is true, so false is returned and the window stays; with
  // none, the event still went out and true lets it close.
  return !page_decides;
}

void WindowEventRouter::on_destroyed() {
  m_events.emit_window_event(m_label, page_api::kEventDestroyed, nullptr);
  if (m_on_destroyed)
    m_on_destroyed(m_label);
}

void WindowEventRouter::on_focus_changed(bool focused) {
  m_events.emit_window_event(m_label, focused ? page_api::kEventFocus : page_api::kEventBlur,
                             nullptr);
}

void WindowEventRouter::on_scale_factor_changed(double scale_factor, PhysicalSize inner_size) {
  m_events.emit_window_event(m_label, page_api::kEventScaleChange,
                             scale_change_payload(scale_factor, inner_size));
}

void WindowEventRouter::on_theme_changed(Theme theme) {
  m_events.emit_window_event(m_label, page_api::kEventThemeChanged, std::string(to_string(theme)));
}

void WindowEventRouter::on_drag(const DragEvent& event) {
  m_events.emit_window_event(m_label, drag_event_name(event.kind), drag_payload(event));
}

void WindowEventRouter::on_menu_item(std::string_view item_id) {
  if (m_on_menu_item)
    m_on_menu_item(m_label, item_id);
}

}  // namespace tarnwick::shell

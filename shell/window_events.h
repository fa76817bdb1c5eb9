// Turns one window's native notifications into the shell's window events for pages, and makes
// the shell's one decision about them: whether a close request may close the window.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bridge/event_service.h"
#include "shell/platform.h"

namespace tarnwick::shell {

// The payloads of the window events, as pages receive them.
bridge::Json size_payload(PhysicalSize size);                               // { width, height }
bridge::Json position_payload(PhysicalPosition position);                   // { x, y }
bridge::Json scale_change_payload(double scale_factor, PhysicalSize size);  // { scaleFactor, size }
// drag enter and drop: { paths, position }; over: { position }; leave: null.
bridge::Json drag_payload(const DragEvent& event);
std::string_view drag_event_name(DragEvent::Kind kind);

// One per window, called by the backend on the main thread (WindowDelegate's rule).
class WindowEventRouter : public WindowDelegate {
 public:
  // `on_destroyed` runs after the destroyed event went out; the shell drops the window there.
  // `on_menu_item` receives choices made in the window's menus.
  WindowEventRouter(
      std::string window_label, bridge::EventService& events,
      std::function<void(std::string_view window_label)> on_destroyed,
      std::function<void(std::string_view window_label, std::string_view item_id)> on_menu_item);

  void on_resized(PhysicalSize inner_size) override;
  void on_moved(PhysicalPosition outer_position) override;
  // Emits the close-requested event. The window may close unless a page in it listens for
  // that event, in which case closing is left to the page.
  bool on_close_requested() override;
  void on_destroyed() override;
  void on_focus_changed(bool focused) override;
  void on_scale_factor_changed(double scale_factor, PhysicalSize inner_size) override;
  void on_theme_changed(Theme theme) override;
  void on_drag(const DragEvent& event) override;
  void on_menu_item(std::string_view item_id) override;

 private:
  std::string m_label;
  bridge::EventService& m_events;
  std::function<void(std::string_view)> m_on_destroyed;
  std::function<void(std::string_view, std::string_view)> m_on_menu_item;
};

}  // namespace tarnwick::shell

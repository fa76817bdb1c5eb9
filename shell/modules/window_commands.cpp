#include "shell/modules/window_commands.h"

#include <array>

#include "shell/modules/window_records.h"
#include "shell/window_handle.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;

Result<Json> null_or_error(Result<void> done) {
  if (!done)
    return done.take_error();
  return Json(nullptr);
}

// Maximises a normal window and restores a maximised one. A window of fixed size is left as
// it is, as its title bar would not maximise it either.
Result<Json> toggle_maximize(const WindowTarget& target) {
  NativeWindow& window = target.window;
  if (!window.is_resizable())
    return Json(nullptr);
  return null_or_error(window.is_maximized() ? window.unmaximize() : window.maximize());
}

Result<Json> cursor_position(const WindowTarget& target) {
  auto point = target.window.cursor_position();
  if (!point)
    return point.take_error();
  return point_record(*point);
}

Result<Json> monitor_from_point(const WindowTarget& target) {
  // The target window only supplies the monitor list; the point need not lie on that window. A
  // point on no monitor gives null, not an error.
  return optional_monitor_record(
      monitor_at_point(target.window.available_monitors(), target.x, target.y));
}

// A yes-or-no question about the window.
template <bool (NativeWindow::*kQuestion)() const>
Result<Json> ask(const WindowTarget& target) {
  // The question is a template argument, so each ask<...> is a plain function of its own whose
  // address fits WindowCommand::run. A new question needs only a const member returning bool and a
  // table line.
  return Json((target.window.*kQuestion)());
}

constexpr std::array kCommands = {
    WindowCommand{
        "show", false,
        [](const WindowTarget& t) { return null_or_error(WindowHandle(t.app, t.label).show()); }},
    WindowCommand{
        "hide", false,
        [](const WindowTarget& t) { return null_or_error(WindowHandle(t.app, t.label).hide()); }},
    WindowCommand{"set_focus", false,
                  [](const WindowTarget& t) {
                    return null_or_error(WindowHandle(t.app, t.label).set_focus());
                  }},
    WindowCommand{"internal_toggle_maximize", false, toggle_maximize},
    WindowCommand{
        "scale_factor", false,
        [](const WindowTarget& t) -> Result<Json> { return Json(t.window.scale_factor()); }},
    WindowCommand{"inner_position", false,
                  [](const WindowTarget& t) -> Result<Json> {
                    return position_record(t.window.inner_position());
                  }},
    WindowCommand{"outer_position", false,
                  [](const WindowTarget& t) -> Result<Json> {
                    return position_record(t.window.outer_position());
                  }},
    WindowCommand{
        "inner_size", false,
        [](const WindowTarget& t) -> Result<Json> { return size_record(t.window.inner_size()); }},
    WindowCommand{
        "outer_size", false,
        [](const WindowTarget& t) -> Result<Json> { return size_record(t.window.outer_size()); }},
    WindowCommand{"is_fullscreen", false, ask<&NativeWindow::is_fullscreen>},
    WindowCommand{"is_minimized", false, ask<&NativeWindow::is_minimized>},
    WindowCommand{"is_maximized", false, ask<&NativeWindow::is_maximized>},
    WindowCommand{"is_focused", false, ask<&NativeWindow::is_focused>},
    WindowCommand{"is_decorated", false, ask<&NativeWindow::is_decorated>},
    WindowCommand{"is_resizable", false, ask<&NativeWindow::is_resizable>},
    WindowCommand{"is_maximizable", false, ask<&NativeWindow::is_maximizable>},
    WindowCommand{"is_minimizable", false, ask<&NativeWindow::is_minimizable>},
    WindowCommand{"is_closable", false, ask<&NativeWindow::is_closable>},
    WindowCommand{"is_visible", false, ask<&NativeWindow::is_visible>},
    WindowCommand{"is_enabled", false, ask<&NativeWindow::is_enabled>},
    WindowCommand{"is_always_on_top", false, ask<&NativeWindow::is_always_on_top>},
    WindowCommand{"title", false,
                  [](const WindowTarget& t) -> Result<Json> { return Json(t.window.title()); }},
    WindowCommand{"current_monitor", false,
                  [](const WindowTarget& t) -> Result<Json> {
                    // A window may have no current monitor; the page then gets null.
                    return optional_monitor_record(t.window.current_monitor());
                  }},
    WindowCommand{"primary_monitor", false,
                  [](const WindowTarget& t) -> Result<Json> {
                    return optional_monitor_record(t.window.primary_monitor());
                  }},
    WindowCommand{"available_monitors", false,
                  [](const WindowTarget& t) -> Result<Json> {
                    return monitor_list_record(t.window.available_monitors());
                  }},
    WindowCommand{"monitor_from_point", true, monitor_from_point},
    WindowCommand{"cursor_position", false, cursor_position},
    WindowCommand{"theme", false,
                  [](const WindowTarget& t) -> Result<Json> {
                    return Json(std::string(to_string(t.window.theme())));
                  }},
};

}  // namespace

const WindowCommand* find_window_command(std::string_view name) {
  for (const WindowCommand& command : kCommands) {
    if (command.name == name)
      return &command;
  }
  return nullptr;
}

}  // namespace tarnwick::shell

// The window commands that act on one window: their names, the arguments they read besides the
// window's label, and what each does with the window once it is found.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "bridge/page_call.h"
#include "shell/app_handle.h"
#include "shell/platform.h"

namespace tarnwick::shell {

// What one call of a window command works on. Main thread.
struct WindowTarget {
  AppHandle app;
  std::string label;
  NativeWindow& window;
  // The point of monitor_from_point; zero for the other commands.
  double x = 0;
  double y = 0;
};

struct WindowCommand {
  std::string_view name;
  bool reads_point;  // takes the arguments `x` and `y`
  // Main thread; the result value or the window shell's error text.
  Result<bridge::Json> (*run)(const WindowTarget& target);
};

// The command with this name, or null for a name no window command has. Any thread.
const WindowCommand* find_window_command(std::string_view name);

}  // namespace tarnwick::shell

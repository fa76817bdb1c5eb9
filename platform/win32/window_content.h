// What fills a Win32Window's client area (its web view) hears of the window: the client area's
// new size, the window moving, being shown or hidden (minimised counts as hidden), and taking
// the keyboard focus. Main thread only.
#pragma once

#include <windows.h>

namespace tarnwick::win32 {

class WindowContent {
 public:
  virtual ~WindowContent() = default;
  // The client area, in physical pixels, after a resize or a DPI change.
  virtual void on_client_resized(const RECT& client) = 0;
  // The window received the keyboard focus; the content takes it over.
  virtual void on_window_focused() = 0;
  // The window moved on the screen.
  virtual void on_window_moved() = 0;
  // The window is now seen (shown and not minimised), or not.
  virtual void on_window_shown(bool shown) = 0;
};

}  // namespace tarnwick::win32

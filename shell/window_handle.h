// A window of the running application, named by its label. Cheap to copy; holds no native
// object, so it never dangles: an operation on a window that is gone fails with
// "window not found".
#pragma once

#include <string>

#include "base/result.h"
#include "shell/app_handle.h"
#include "shell/platform.h"

namespace tarnwick::shell {

// Any thread. An operation called on the main thread is carried out at once and reports its
// outcome; called from another thread it is posted to the event loop and reports only whether
// it could be posted.
class WindowHandle {
 public:
  WindowHandle(AppHandle app, std::string label) : m_app(app), m_label(std::move(label)) {}

  const std::string& label() const { return m_label; }
  AppHandle app() const { return m_app; }

  // Makes a hidden window visible. A window that is already visible, or minimised, is left as
  // it is: a minimised window is not restored.
  Result<void> show() const;
  Result<void> hide() const;
  // Brings the window to the foreground with the keyboard focus, only when it is visible, not
  // minimised and not already focused; otherwise does nothing.
  Result<void> set_focus() const;
  // Asks to close, as the close button does (a page listening for close requests may keep it).
  Result<void> close() const;
  // Destroys the window without asking.
  Result<void> destroy() const;

  // The native window, or null when it is gone. Main thread only; do not keep the pointer.
  NativeWindow* native() const;

 private:
  AppHandle m_app;
  std::string m_label;
};

}  // namespace tarnwick::shell

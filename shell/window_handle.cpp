#include "shell/window_handle.h"

#include <functional>

#include "shell/application.h"

namespace tarnwick::shell {
namespace {

constexpr std::string_view kWindowNotFound = "window not found";

// Runs `operation` on the window now when on the main thread, else posts it (its outcome is
// then dropped: callers of these operations ignore failures).
Result<void> on_main_thread(const AppHandle& app, const std::string& label,
                            std::function<Result<void>(NativeWindow&)> operation) {
  if (app.is_main_thread()) {
    NativeWindow* window = app.native_window(label);
    if (window == nullptr)
      return fail(std::string(kWindowNotFound));
    return operation(*window);
  }
  const bool posted = app.post_to_main_thread([app, label, operation = std::move(operation)] {
    if (NativeWindow* window = app.native_window(label))
      (void)operation(*window);
  });
  if (!posted)
    return fail(std::string(kEventLoopStoppedText));
  return success();
}

}  // namespace

Result<void> WindowHandle::show() const {
  return on_main_thread(m_app, m_label, [](NativeWindow& window) -> Result<void> {
    if (window.is_visible())
      return success();
    return window.show();
  });
}

Result<void> WindowHandle::hide() const {
  return on_main_thread(m_app, m_label, [](NativeWindow& window) { return window.hide(); });
}

Result<void> WindowHandle::set_focus() const {
  return on_main_thread(m_app, m_label, [](NativeWindow& window) -> Result<void> {
    if (!window.is_visible() || window.is_minimized() || window.is_focused())
      return success();
    return window.set_focus();
  });
}

Result<void> WindowHandle::close() const {
  return on_main_thread(m_app, m_label, [](NativeWindow& window) { return window.close(); });
}

Result<void> WindowHandle::destroy() const {
  return on_main_thread(m_app, m_label, [](NativeWindow& window) { return window.destroy(); });
}

NativeWindow* WindowHandle::native() const {
  return m_app.native_window(m_label);
}

}  // namespace tarnwick::shell

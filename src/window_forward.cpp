#include "src/window_forward.h"

#include "config/application_context.h"
#include "config/configuration.h"
#include "shell/window_handle.h"
#include "src/mini_window.h"

namespace tarnwick::app {

Result<void> bring_forward(shell::AppHandle app, const config::WindowEntry& entry) {
  if (!app.get_window(entry.label)) {
    auto made = app.create_window(entry);
    if (!made)
      return made;
  }
  shell::NativeWindow* window = app.native_window(entry.label);
  if (window == nullptr)
    return fail("window not found");
  (void)window->show();
  if (window->is_minimized())
    (void)window->unminimize();
  (void)window->set_focus();
  return success();
}

config::WindowEntry main_window_entry(shell::AppHandle app) {
  for (const config::WindowEntry& entry : app.context().configuration().app.windows) {
    if (entry.label == kMainWindowLabel)
      return entry;
  }
  return config::main_window_entry();
}

Result<void> bring_main_window_forward(shell::AppHandle app) {
  return bring_forward(app, main_window_entry(app));
}

}  // namespace tarnwick::app

#include "src/window_forward.h"

#include "config/application_context.h"
#include "config/configuration.h"
#include "shell/window_handle.h"
#include "src/mini_window.h"

namespace tarnwick::app {

namespace {

// Shows, restores and focuses the window, which has its web view.
Result<void> show_restored_and_focused(shell::AppHandle app, std::string_view label) {
  shell::NativeWindow* window = app.native_window(label);
  if (window == nullptr)
    return fail("window not found");
  (void)window->show();
  if (window->is_minimized())
    (void)window->unminimize();
  (void)window->set_focus();
  return success();
}

}  // namespace

void bring_forward(shell::AppHandle app, const config::WindowEntry& entry,
                   shell::WindowReadyCallback done) {
  auto forward = [app, label = entry.label, done = std::move(done)](Result<void> ready) {
    if (ready)
      ready = show_restored_and_focused(app, label);
    if (done)
      done(std::move(ready));
  };
  if (app.get_window(entry.label)) {
    app.when_window_ready(entry.label, std::move(forward));
  } else {
    app.create_window(entry, std::move(forward));
  }
}

config::WindowEntry main_window_entry(shell::AppHandle app) {
  for (const config::WindowEntry& entry : app.context().configuration().app.windows) {
    if (entry.label == kMainWindowLabel)
      return entry;
  }
  return config::main_window_entry();
}

void bring_main_window_forward(shell::AppHandle app, shell::WindowReadyCallback done) {
  bring_forward(app, main_window_entry(app), std::move(done));
}

}  // namespace tarnwick::app

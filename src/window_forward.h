// Bringing one of the program's own windows to the user. The tray's items, a click on its icon
// and a second start of the program all end the same way: the window shown, restored when it
// was minimised, focused, and made again from its entry when it had been closed.
#pragma once

#include "base/result.h"
#include "config/window_entry.h"
#include "shell/app_handle.h"

namespace tarnwick::app {

// Makes the window of `entry.label` from `entry` when there is none, then shows, restores and
// focuses it. Fails with the shell's text when the window could not be made; failures to show,
// restore or focus an existing window are not reported (the window manager may refuse any of
// them, and no caller could do better). Main thread.
Result<void> bring_forward(shell::AppHandle app, const config::WindowEntry& entry);

// The main window's entry: the configured window labelled "main", or the built-in entry when
// the configuration has none. Any thread.
config::WindowEntry main_window_entry(shell::AppHandle app);

// Brings the main window forward (see bring_forward). Main thread.
Result<void> bring_main_window_forward(shell::AppHandle app);

}  // namespace tarnwick::app

// Bringing one of the program's own windows to the user. The tray's items, a click on its icon
// and a second start of the program all end the same way: the window shown, restored when it
// was minimised, focused, and made again from its entry when it had been closed.
#pragma once

#include "base/result.h"
#include "config/window_entry.h"
#include "shell/app_handle.h"

namespace tarnwick::app {

// Makes the window of `entry.label` from `entry` when there is none, then, once its web view
// has been made (at once, or later on a runtime that makes web views in the background; a
// window still being made is waited for, not made twice), shows, restores and focuses it and
// tells `done`. `done` hears the shell's text when the window could not be made or its web view
// failed; failures to show, restore or focus are not reported (the window manager may refuse
// any of them, and no caller could do better). `done` may be empty. Main thread.
void bring_forward(shell::AppHandle app, const config::WindowEntry& entry,
                   shell::WindowReadyCallback done);

// The main window's entry: the configured window labelled "main", or the built-in entry when
// the configuration has none. Any thread.
config::WindowEntry main_window_entry(shell::AppHandle app);

// Brings the main window forward (see bring_forward). Main thread.
void bring_main_window_forward(shell::AppHandle app, shell::WindowReadyCallback done = {});

}  // namespace tarnwick::app

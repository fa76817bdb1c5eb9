// The mini quote-board window: the application's one page-callable command, open_mini_window,
// and the operation behind it, which the tray's mini item runs too.
#pragma once

#include <string_view>

#include "base/result.h"
#include "bridge/service.h"
#include "config/window_entry.h"
#include "shell/app_handle.h"

namespace tarnwick::app {

inline constexpr std::string_view kMiniWindowLabel = "mini";
inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kOpenMiniWindowCommand = "open_mini_window";

// The window entry of a fresh mini window: 320 x 600, always on top, fixed size, titled
// "鷺影 迷你看盤", showing the service origin's "/mini". Ends the program when the compiled-in
// address does not parse (it always does for a valid service origin).
config::WindowEntry mini_window_entry();

// Brings the mini window forward (shown, restored, focused), building a new one when there is
// none, and tells `done` once its web view has been made: a call while the window is still
// being made waits for the same outcome and makes no second window. `done` hears the shell's
// error text when the window cannot be made or its web view fails; it may be empty. Main thread.
void open_mini_window(shell::AppHandle app, shell::WindowReadyCallback done = {});

// The application's command handler: takes open_mini_window (whatever arguments it carries),
// answering once the mini window is there or has failed, and declines every other name. Main
// thread.
bool handle_application_command(shell::AppHandle app, bridge::CommandCall& call);

}  // namespace tarnwick::app

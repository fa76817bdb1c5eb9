// The start-up sequence after the builder is filled: the compiled-in context on a thread of its
// own, the platform, the application, the event loop; and how a start-up failure ends the
// program (status 101, the text on standard error and in front of the user).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/result.h"
#include "shell/builder.h"
#include "shell/platform.h"

namespace tarnwick::app {

inline constexpr int kStartupFailureStatus = 101;

using PlatformFactory = std::function<Result<std::unique_ptr<shell::Platform>>()>;

// Writes `message` as one line to standard error, shows it to the user through the backend
// (shell::show_startup_failure) and ends the process at once with status 101. Main thread.
[[noreturn]] void stop_startup(const std::string& message);

// Claims the user's session for this process (when another copy runs, asks it to bring its main
// window forward and returns 0 at once; see src/one_copy.h), then creates the context on a
// thread with an 8 MiB stack, the platform with `make_platform`, the
// application from `builder`, and runs the event loop. Returns the exit code of a requested exit
// (or of the last window closing); every start-up failure ends in stop_startup(). Main thread.
int run_application(shell::Builder builder, const PlatformFactory& make_platform);

}  // namespace tarnwick::app

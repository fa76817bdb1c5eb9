// One running copy per user session. A start that finds the program already running hands its
// wish to the running copy (bring the main window forward) and ends with status 0: no second
// tray icon, no second windows, no alert shown twice. The running copy answers each request on
// its main thread.
#pragma once

#include <memory>

#include "shell/app_handle.h"
#include "shell/platform.h"

namespace tarnwick::app {

// Answers a request of a later start: kShowMain brings the main window forward (made again from
// the configuration when it was closed), kQuit ends the program with status 0 as the tray's
// quit item does. Main thread.
void answer_instance_request(shell::AppHandle app, shell::InstanceRequest request);

// Has `claim` hand each request to the application's main thread. Any thread.
Result<void> answer_later_starts(shell::InstanceClaim& claim, shell::AppHandle app);

}  // namespace tarnwick::app

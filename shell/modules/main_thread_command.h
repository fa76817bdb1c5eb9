// Running a command that works on windows or web views: on the main thread, which owns them,
// without holding a command worker while it waits for that thread. A page that floods the shell
// with window queries therefore keeps no worker from the commands that need one.
#pragma once

#include "bridge/service.h"
#include "shell/app_handle.h"
#include "shell/modules/worker_command.h"

namespace tarnwick::shell {

// Takes the call over (its responder included) and runs `work` on the main thread: at once when
// called there, as the dispatcher is, otherwise as a task of the event loop; the outcome
// resolves or rejects the call. When the loop takes no more tasks the call is rejected with
// kEventLoopStoppedText. Any thread.
void run_on_main(const AppHandle& app, bridge::CommandCall& call, CommandWork work);

}  // namespace tarnwick::shell

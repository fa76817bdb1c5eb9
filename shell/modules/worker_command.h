// Running a command declared asynchronous: its work goes to the worker pool, so the dispatching
// thread is free at once and a page may have several such calls pending; each answers when its
// work ends.
#pragma once

#include <functional>

#include "base/result.h"
#include "bridge/service.h"
#include "shell/app_handle.h"

namespace tarnwick::shell {

// The work of one command: its result value, or the text the page is rejected with. Runs on a
// worker thread.
using CommandWork = std::function<Result<bridge::Json>(const bridge::CommandCall& call)>;

// Takes the call over (its responder included) and runs `work` on the application's worker
// pool; the outcome resolves or rejects the call. When the pool takes no more work the call is
// rejected with "the application is shutting down". Any thread.
void run_on_worker(const AppHandle& app, bridge::CommandCall& call, CommandWork work);

}  // namespace tarnwick::shell

/*
 * Runs the work directly when the caller is on the main thread, and otherwise moves the call into
 * a queued task that answers it later.
 */
#include "shell/modules/main_thread_command.h"

#include <memory>
#include <string>
#include <utility>

namespace tarnwick::shell {
namespace {

void answer(bridge::CommandCall& call, const CommandWork& work) {
  auto result = work(call);
  if (result) {
    call.responder.resolve(*result);
  } else {
    call.responder.reject(result.error());
  }
}

}  // namespace

void run_on_main(const AppHandle& app, bridge::CommandCall& call, CommandWork work) {
  if (app.is_main_thread()) {
    answer(call, work);
    return;
  }
  // Shared with the task because a refused post still needs the responder, which has left `call`.
  auto owned = std::make_shared<bridge::CommandCall>(std::move(call));
  const bool queued =
      app.post_to_main_thread([owned, work = std::move(work)] { answer(*owned, work); });
  if (!queued)
    owned->responder.reject(std::string(kEventLoopStoppedText));
}

}  // namespace tarnwick::shell

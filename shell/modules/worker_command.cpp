#include "shell/modules/worker_command.h"

#include <memory>
#include <utility>

#include "bridge/settle.h"
#include "shell/worker_pool.h"

namespace tarnwick::shell {

void run_on_worker(const AppHandle& app, bridge::CommandCall& call, CommandWork work) {
  auto owned = std::make_shared<bridge::CommandCall>(std::move(call));
  const bool queued = app.workers().post(
      [owned, work = std::move(work)] { bridge::settle(owned->responder, work(*owned)); });
  if (!queued)
    owned->responder.reject("the application is shutting down");
}

}  // namespace tarnwick::shell

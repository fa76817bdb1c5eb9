#include "src/one_copy.h"

#include "src/window_forward.h"

namespace tarnwick::app {

void answer_instance_request(shell::AppHandle app, shell::InstanceRequest request) {
  switch (request) {
    case shell::InstanceRequest::kShowMain:
      bring_main_window_forward(app);
      break;
    case shell::InstanceRequest::kQuit:
      app.exit(0);
      break;
  }
}

Result<void> answer_later_starts(shell::InstanceClaim& claim, shell::AppHandle app) {
  return claim.receive([app](shell::InstanceRequest request) {
    app.post_to_main_thread([app, request] { answer_instance_request(app, request); });
  });
}

}  // namespace tarnwick::app

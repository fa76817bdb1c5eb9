#include "shell/modules/resources_module.h"

#include "bridge/arguments.h"
#include "shell/resource_table.h"

namespace tarnwick::shell {

Result<void> ResourcesModule::initialise(AppHandle app) {
  m_app = app;
  return success();
}

bool ResourcesModule::handle(bridge::CommandCall& call) {
  if (call.command != "close")
    return false;
  auto rid = bridge::read_u32_arg(call, "rid");
  if (!rid) {
    call.responder.reject(rid.error());
    return true;
  }
  auto closed = m_app.resources().close(call.call.webview_label, *rid);
  if (!closed) {
    call.responder.reject(closed.error());
  } else {
    call.responder.resolve(nullptr);
  }
  return true;
}

}  // namespace tarnwick::shell

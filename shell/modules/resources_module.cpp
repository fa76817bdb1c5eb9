#include "shell/modules/resources_module.h"

#include "bridge/arguments.h"

namespace tarnwick::shell {

bool ResourcesModule::handle(bridge::CommandCall& call) {
  if (call.command != "close") return false;
  auto rid = bridge::read_u32_arg(call, "rid");
  if (!rid) {
    call.responder.reject(rid.error());
  } else {
    call.responder.reject("resource id " + std::to_string(*rid) + " not found");
  }
  return true;
}

}  // namespace tarnwick::shell

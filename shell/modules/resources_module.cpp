#include "shell/modules/resources_module.h"

namespace tarnwick::shell {

bool ResourcesModule::handle(bridge::CommandCall& call) {
  (void)call;
  return false;
}

}  // namespace tarnwick::shell

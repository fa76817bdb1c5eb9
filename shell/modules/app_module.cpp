#include "shell/modules/app_module.h"

namespace tarnwick::shell {

bool AppModule::handle(bridge::CommandCall& call) {
  (void)call;
  return false;
}

}  // namespace tarnwick::shell

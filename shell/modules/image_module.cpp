#include "shell/modules/image_module.h"

namespace tarnwick::shell {

bool ImageModule::handle(bridge::CommandCall& call) {
  (void)call;
  return false;
}

}  // namespace tarnwick::shell

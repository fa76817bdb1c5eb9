#include "shell/modules/menu_module.h"

namespace tarnwick::shell {

bool MenuModule::handle(bridge::CommandCall& call) {
  (void)call;
  return false;
}

}  // namespace tarnwick::shell

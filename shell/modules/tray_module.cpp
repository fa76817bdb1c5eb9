#include "shell/modules/tray_module.h"

namespace tarnwick::shell {

bool TrayModule::handle(bridge::CommandCall& call) {
  (void)call;
  return false;
}

}  // namespace tarnwick::shell

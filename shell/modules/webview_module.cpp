#include "shell/modules/webview_module.h"

namespace tarnwick::shell {

bool WebviewModule::handle(bridge::CommandCall& call) {
  (void)call;
  return false;
}

}  // namespace tarnwick::shell

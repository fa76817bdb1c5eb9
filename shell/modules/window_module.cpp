#include "shell/modules/window_module.h"

#include "bridge/script_assembly.h"

namespace tarnwick::shell {

bool WindowModule::handle(bridge::CommandCall& call) {
  (void)call;
  return false;
}

std::string WindowModule::page_script() const { return bridge::window_service_script(m_os_name); }

}  // namespace tarnwick::shell

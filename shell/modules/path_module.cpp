#include "shell/modules/path_module.h"

#include "bridge/script_assembly.h"

namespace tarnwick::shell {

bool PathModule::handle(bridge::CommandCall& call) {
  (void)call;
  return false;
}

std::string PathModule::page_script() const {
  const bool windows = m_os_name == "windows";
  return bridge::path_service_script(windows ? "\\" : "/", windows ? ";" : ":");
}

}  // namespace tarnwick::shell

// The "window" module: pages ask about and act on windows and monitors. Its page
// script handles drag regions; its commands come later.
#pragma once

#include <string>
#include <string_view>

#include "shell/service_module.h"

namespace tarnwick::shell {

// handle() runs on the main thread; it answers no command yet.
class WindowModule : public ServiceModule {
 public:
  // `os_name` as the page scripts are told it: "windows" or "linux".
  explicit WindowModule(std::string os_name) : m_os_name(std::move(os_name)) {}
  std::string_view name() const override { return "window"; }
  bool handle(bridge::CommandCall& call) override;
  std::string page_script() const override;

 private:
  std::string m_os_name;
};

}  // namespace tarnwick::shell

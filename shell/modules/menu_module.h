// The "menu" module: native menus built by pages. Its commands come later.
#pragma once

#include <string>
#include <string_view>

#include "shell/service_module.h"

namespace tarnwick::shell {

// handle() runs on the main thread; it answers no command yet.
class MenuModule : public ServiceModule {
 public:
  std::string_view name() const override { return "menu"; }
  bool handle(bridge::CommandCall& call) override;
};

}  // namespace tarnwick::shell

// The "tray" module: tray icons built by pages. Its commands come later.
#pragma once

#include <string>
#include <string_view>

#include "shell/service_module.h"

namespace tarnwick::shell {

// handle() runs on the main thread; it answers no command yet.
class TrayModule : public ServiceModule {
 public:
  std::string_view name() const override { return "tray"; }
  bool handle(bridge::CommandCall& call) override;
};

}  // namespace tarnwick::shell

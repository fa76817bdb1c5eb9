// The "resources" module: pages release native resources (images, menus, tray icons) that
// they hold by number. Its one command, close {rid}, releases the resource with that number.
// No module of this shell hands out resources to pages yet, so every number is unknown and
// the call is rejected with "resource id <rid> not found".
#pragma once

#include <string_view>

#include "shell/service_module.h"

namespace tarnwick::shell {

// handle() runs on the main thread and answers at once.
class ResourcesModule : public ServiceModule {
 public:
  std::string_view name() const override { return "resources"; }
  bool handle(bridge::CommandCall& call) override;
};

}  // namespace tarnwick::shell

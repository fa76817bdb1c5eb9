// The "resources" module: pages release native resources (images, menus, menu items, tray
// icons) that they hold by number. Its one command, close {rid}, releases the resource with that
// number held by the calling web view; any other number is rejected with
// "resource id <rid> not found".
#pragma once

#include <string_view>

#include "shell/service_module.h"

namespace tarnwick::shell {

// handle() and initialise() run on the main thread; close answers at once.
class ResourcesModule : public ServiceModule {
 public:
  std::string_view name() const override { return "resources"; }
  Result<void> initialise(AppHandle app) override;
  bool handle(bridge::CommandCall& call) override;

 private:
  AppHandle m_app;  // set by initialise()
};

}  // namespace tarnwick::shell

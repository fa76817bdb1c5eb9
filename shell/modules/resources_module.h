// The "resources" module: handles to native resources that pages hold. Its
// commands come later.
#pragma once

#include <string>
#include <string_view>

#include "shell/service_module.h"

namespace tarnwick::shell {

// handle() runs on the main thread; it answers no command yet.
class ResourcesModule : public ServiceModule {
 public:
  std::string_view name() const override { return "resources"; }
  bool handle(bridge::CommandCall& call) override;
};

}  // namespace tarnwick::shell

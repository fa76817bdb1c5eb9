// The "app" module: the application's name, version, identifier and installer kind
// for pages. Its commands come later.
#pragma once

#include <string>
#include <string_view>

#include "shell/service_module.h"

namespace tarnwick::shell {

// handle() runs on the main thread; it answers no command yet.
class AppModule : public ServiceModule {
 public:
  std::string_view name() const override { return "app"; }
  bool handle(bridge::CommandCall& call) override;
};

}  // namespace tarnwick::shell

// The "webview" module: pages list web views and open further windows. Its commands
// come later.
#pragma once

#include <string>
#include <string_view>

#include "shell/service_module.h"

namespace tarnwick::shell {

// handle() runs on the main thread; it answers no command yet.
class WebviewModule : public ServiceModule {
 public:
  std::string_view name() const override { return "webview"; }
  bool handle(bridge::CommandCall& call) override;
};

}  // namespace tarnwick::shell

// The "image" module: images that pages hand to native code. Its commands come
// later.
#pragma once

#include <string>
#include <string_view>

#include "shell/service_module.h"

namespace tarnwick::shell {

// handle() runs on the main thread; it answers no command yet.
class ImageModule : public ServiceModule {
 public:
  std::string_view name() const override { return "image"; }
  bool handle(bridge::CommandCall& call) override;
};

}  // namespace tarnwick::shell

// The "app" module: the application's identity for pages.
//   name, version, identifier   from the configuration's identity;
//   shell_version               the version of this window shell (the project's version);
//   bundle_type                 the installer kind recorded in the executable's bundle marker
//                               (bundle_marker.h), or null when it was never stamped;
//   supports_multiple_windows   true: desktop systems allow several windows;
//   register_listener, remove_listener  page listeners for the application's own events
//                               (`event` text with a `handler` channel; `event` with a
//                               `channelId`). No such event occurs on desktop systems, so the
//                               calls are checked and answered with null.
#pragma once

#include <string_view>

#include "shell/service_module.h"

namespace tarnwick::shell {

// handle() and initialise() run on the main thread; the commands answer at once from values
// fixed at start-up.
class AppModule : public ServiceModule {
 public:
  std::string_view name() const override { return "app"; }
  bool handle(bridge::CommandCall& call) override;
  Result<void> initialise(AppHandle app) override;

 private:
  AppHandle m_app;  // set by initialise()
};

}  // namespace tarnwick::shell

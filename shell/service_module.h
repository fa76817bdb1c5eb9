// A service module: a named group of page-callable commands (a bridge::Service) that may also
// add a script to every page and take part in the application's life: it is initialised once
// when the application is built and told when the application exits.
#pragma once

#include <string>

#include "base/result.h"
#include "bridge/service.h"
#include "shell/app_handle.h"

namespace tarnwick::shell {

// handle() keeps the bridge::Service contract (it runs on the dispatching thread, the main
// thread). initialise() and on_exit() run on the main thread.
class ServiceModule : public bridge::Service {
 public:
  // The script this module adds to every page, unwrapped (the script assembly runs it inside
  // a function of its own); empty for none. Read once, after initialise().
  virtual std::string page_script() const { return {}; }
  // Called once while the application is built, in registration order: the shell's own
  // modules first, then the registered services. An error stops the build.
  virtual Result<void> initialise(AppHandle app) {
    (void)app;
    return success();
  }
  // Called once after the event loop stopped, before windows and web views are released.
  virtual void on_exit() {}
};

}  // namespace tarnwick::shell

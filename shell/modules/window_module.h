// The "window" module: pages ask about and act on windows and monitors. Its page script
// handles drag regions. Every command takes the optional argument `label`: absent, null or
// empty names the window of the calling web view, otherwise the window with that label
// ("window not found" when there is none). The commands run on the worker pool and carry out
// their request on the main thread, waiting there for the answer. `activity_name` and
// `scene_identifier` have no meaning on a desktop system and are left to the dispatcher's
// not-found answer.
#pragma once

#include <string>
#include <string_view>

#include "shell/service_module.h"

namespace tarnwick::shell {

// handle(), page_script() and initialise() run on the main thread; the commands' work runs on
// the worker pool and hops to the main thread for every window access.
class WindowModule : public ServiceModule {
 public:
  // `os_name` as the page scripts are told it: "windows" or "linux".
  explicit WindowModule(std::string os_name) : m_os_name(std::move(os_name)) {}
  std::string_view name() const override { return "window"; }
  bool handle(bridge::CommandCall& call) override;
  std::string page_script() const override;
  Result<void> initialise(AppHandle app) override;

 private:
  std::string m_os_name;
  AppHandle m_app;  // set by initialise()
};

}  // namespace tarnwick::shell

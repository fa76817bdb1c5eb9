// The "webview" module: pages open further windows and ask about web views.
//   create_webview_window  builds a window from a window entry, as the configured windows are
//                          built at start-up, within what a page may ask (page_window.h);
//   get_all_webviews       lists every web view with the label of its window;
//   webview_position, webview_size  answer for the web view named by `label` (absent, null or
//                          empty: the calling one; "webview not found" when there is none).
// `internal_toggle_devtools` is not answered by this build: the dispatcher's not-found text.
#pragma once

#include <string_view>

#include "shell/service_module.h"

namespace tarnwick::shell {

// handle() and initialise() run on the main thread; the commands' work runs on the worker pool
// and hops to the main thread for every window or web view access.
class WebviewModule : public ServiceModule {
 public:
  std::string_view name() const override { return "webview"; }
  bool handle(bridge::CommandCall& call) override;
  Result<void> initialise(AppHandle app) override;

 private:
  AppHandle m_app;  // set by initialise()
};

}  // namespace tarnwick::shell

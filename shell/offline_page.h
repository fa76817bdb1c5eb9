// The program's own page for a window whose service page cannot be reached, and the state
// behind it: which page the user was trying to reach, how many tries in a row have failed, and
// how long to wait before the next automatic try (2, 4, 8 … seconds, at most 60).
//
// The page is a document of the program (shell/pages/offline.html, embedded at build time),
// shown with an opaque origin: it is not a local page, so the access table grants it nothing,
// and no service page can navigate to it. Its automatic try and its 重試 button load the page
// the user wanted; when the service still does not answer, the window comes back here with the
// next, longer wait.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "base/url.h"

namespace tarnwick::shell {

// Seconds to wait before the next automatic try after `failures` failed loads in a row (the
// first failure is 1): 2, 4, 8, 16, 32, then 60 from the sixth on. Any thread.
int offline_retry_delay_seconds(int failures);

// The offline page that loads `target_url` after `delay_seconds`. Fails only when the embedded
// template is broken. Any thread.
Result<std::string> offline_page_html(std::string_view target_url, int delay_seconds);

// Whether `url` is a page of the service: same scheme, host and port as `frontend_base`. Any
// thread.
bool is_service_page(std::string_view url, const Url& frontend_base);

// The offline state of one web view. Main thread only (the web view's delegate owns it).
class OfflinePageState {
 public:
  explicit OfflinePageState(Url frontend_base) : m_frontend_base(std::move(frontend_base)) {}

  // A main-frame load of `url` failed with a network error. Returns the offline page to show
  // in its place, or nothing when `url` is not a service page (the engine's own error page
  // stays).
  std::optional<std::string> on_network_error(std::string_view url);
  // The page at `url` was lost with the engine's process behind it and comes back after
  // `delay_seconds`: returns the offline page that loads it then (whatever page it is), or
  // nothing when the embedded template is broken. The count of failed loads is not changed.
  std::optional<std::string> on_page_lost(std::string_view url, int delay_seconds);
  // A document finished loading. Any page other than the offline page itself ends the offline
  // state and starts the backoff afresh.
  void on_load_finished(std::string_view url);

  // Whether the window shows the offline page now.
  bool showing() const { return m_target.has_value(); }
  // The page the user was trying to reach, while the offline page shows.
  const std::optional<std::string>& target() const { return m_target; }
  // Failed loads in a row.
  int failures() const { return m_failures; }

 private:
  Url m_frontend_base;
  std::optional<std::string> m_target;
  int m_failures = 0;
};

}  // namespace tarnwick::shell

// A web view whose creation has not finished yet, as the shell holds it: it keeps the calls made
// before the backend's web view is ready and hands them over, in order, once it is.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace tarnwick::shell {

// The rule for calls before ready: evaluate_script(), navigate(), reload() and show_html() are
// queued and run in the order they were made once creation succeeds, and dropped when it fails;
// each reports success when it is queued. url() answers the last address asked for (the first page
// until a navigate() is queued). position() and size() answer the backend's web view. Main thread
// only.
class GatedWebView : public NativeWebView {
 public:
  GatedWebView(std::unique_ptr<NativeWebView> inner, std::string first_url);

  void evaluate_script(std::string script) override;
  std::string url() const override;
  Result<void> navigate(std::string url) override;
  Result<void> reload(bool bypass_cache) override;
  Result<void> show_html(std::string html) override;
  PhysicalPosition position() const override { return m_inner->position(); }
  PhysicalSize size() const override { return m_inner->size(); }
  bool is_ready() const override { return m_ready; }

  // Creation has ended. On success runs the queued calls and forwards every later one; on
  // failure drops them. Only the first call counts.
  void finish(bool succeeded);

 private:
  // Runs `call` now when ready, queues it while creation is under way, refuses it after a
  // failed creation.
  Result<void> run_or_queue(std::function<void(NativeWebView&)> call);

  std::unique_ptr<NativeWebView> m_inner;
  std::string m_pending_url;
  bool m_ready = false;
  bool m_finished = false;
  std::vector<std::function<void(NativeWebView&)>> m_queue;
};

}  // namespace tarnwick::shell

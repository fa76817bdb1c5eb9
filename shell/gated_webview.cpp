/*
 * Calls are held back as closures until finish() reports how creation ended, then replayed on the
 * inner web view or dropped. Two flags give three states: neither set while creation runs, both
 * set after success, and only m_finished set after failure. Calls that act on the page test
 * m_ready first, then m_finished, and queue when neither is set.
 */
#include "shell/gated_webview.h"

#include <utility>

namespace tarnwick::shell {

GatedWebView::GatedWebView(std::unique_ptr<NativeWebView> inner, std::string first_url)
    : m_inner(std::move(inner)), m_pending_url(std::move(first_url)) {}

void GatedWebView::evaluate_script(std::string script) {
  if (m_ready) {
    m_inner->evaluate_script(std::move(script));
    return;
  }
  if (m_finished)
    return;  // failed: nothing will ever run
  m_queue.push_back([script = std::move(script)](NativeWebView& webview) mutable {
    webview.evaluate_script(std::move(script));
  });
}

std::string GatedWebView::url() const {
  return m_ready ? m_inner->url() : m_pending_url;
}

Result<void> GatedWebView::navigate(std::string url) {
  if (m_ready)
    return m_inner->navigate(std::move(url));
  if (m_finished)
    return fail("the webview could not be created");
  // Refused now, because a queued navigation cannot report its error later: the closure discards
  // the result.
  if (url.empty())
    return fail("empty address");
  // Copied before the closure takes the string, so that url() can answer it while the call waits.
  m_pending_url = url;
  m_queue.push_back([url = std::move(url)](NativeWebView& webview) mutable {
    (void)webview.navigate(std::move(url));
  });
  return success();
}

Result<void> GatedWebView::reload(bool bypass_cache) {
  if (m_ready)
    return m_inner->reload(bypass_cache);
  return run_or_queue(
      [bypass_cache](NativeWebView& webview) { (void)webview.reload(bypass_cache); });
}

Result<void> GatedWebView::show_html(std::string html) {
  if (m_ready)
    return m_inner->show_html(std::move(html));
  return run_or_queue([html = std::move(html)](NativeWebView& webview) mutable {
    (void)webview.show_html(std::move(html));
  });
}

Result<void> GatedWebView::run_or_queue(std::function<void(NativeWebView&)> call) {
  if (m_ready) {
    call(*m_inner);
    return success();
  }
  if (m_finished)
    return fail("the webview could not be created");
  m_queue.push_back(std::move(call));
  return success();
}

void GatedWebView::finish(bool succeeded) {
  if (m_finished)
    return;
  m_finished = true;
  // Taking the queue out first leaves m_queue empty on both outcomes; after a failure the dropped
  // closures are freed on return.
  std::vector<std::function<void(NativeWebView&)>> queued;
  queued.swap(m_queue);
  if (!succeeded)
    return;
  m_ready = true;
  for (auto& call : queued)
    call(*m_inner);
}

}  // namespace tarnwick::shell

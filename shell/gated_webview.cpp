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
  if (m_finished) return;  // failed: nothing will ever run
  m_queue.push_back([script = std::move(script)](NativeWebView& webview) mutable {
    webview.evaluate_script(std::move(script));
  });
}

std::string GatedWebView::url() const { return m_ready ? m_inner->url() : m_pending_url; }

Result<void> GatedWebView::navigate(std::string url) {
  if (m_ready) return m_inner->navigate(std::move(url));
  if (m_finished) return fail("the webview could not be created");
  if (url.empty()) return fail("empty address");
  m_pending_url = url;
  m_queue.push_back([url = std::move(url)](NativeWebView& webview) mutable {
    (void)webview.navigate(std::move(url));
  });
  return success();
}

void GatedWebView::finish(bool succeeded) {
  if (m_finished) return;
  m_finished = true;
  std::vector<std::function<void(NativeWebView&)>> queued;
  queued.swap(m_queue);
  if (!succeeded) return;
  m_ready = true;
  for (auto& call : queued) call(*m_inner);
}

}  // namespace tarnwick::shell

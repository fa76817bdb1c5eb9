#include "platform/headless/headless_webview.h"

#include <algorithm>

#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_window.h"

namespace tarnwick::headless {

HeadlessWebView::HeadlessWebView(HeadlessPlatform& platform, HeadlessWindow& window,
                                 shell::WebViewAttributes attributes,
                                 shell::WebViewDelegate& delegate, bool ready)
    : m_platform(platform),
      m_window(window),
      m_attributes(std::move(attributes)),
      m_delegate(delegate),
      m_url(m_attributes.url),
      m_history{m_attributes.url},
      m_ready(ready) {}

HeadlessWebView::~HeadlessWebView() {
  m_platform.forget_webview(this);
}

void HeadlessWebView::evaluate_script(std::string script) {
  m_evaluated.push_back(std::move(script));
}

Result<void> HeadlessWebView::navigate(std::string url) {
  if (url.empty())
    return fail("empty address");
  m_url = url;
  m_history.push_back(std::move(url));
  return success();
}

Result<void> HeadlessWebView::reload(bool bypass_cache) {
  ++m_reloads;
  m_last_reload_bypassed_cache = bypass_cache;
  return success();
}

Result<void> HeadlessWebView::show_html(std::string html) {
  m_shown_html.push_back(std::move(html));
  // The history gets no entry for this, and the committed address stays the old one until
  // commit_load().
  m_url = "about:blank";
  return success();
}

shell::PhysicalSize HeadlessWebView::size() const {
  return m_window.inner_size();
}

void HeadlessWebView::send_request(shell::EndpointRequest request,
                                   std::function<void(shell::EndpointResponse)> on_response,
                                   std::string_view protocol) {
  const auto& registered = m_attributes.custom_protocols;
  if (std::find(registered.begin(), registered.end(), protocol) == registered.end()) {
    shell::EndpointResponse not_found;
    not_found.status = 404;
    if (on_response)
      on_response(std::move(not_found));
    return;
  }
  m_delegate.on_protocol_request(protocol, std::move(request), std::move(on_response));
}

void HeadlessWebView::post_message(std::string message, std::optional<std::string> sender_url) {
  // Between navigate() and commit_load() the sender is still the previous document.
  m_delegate.on_message_posted(std::move(message), sender_url.value_or(m_committed_url));
}

bool HeadlessWebView::send_message_with_reply(
    std::string message, std::function<void(std::optional<std::string>)> on_reply) {
  if (!m_platform.offers_message_replies())
    return false;
  m_delegate.on_message_with_reply(std::move(message), m_committed_url, std::move(on_reply));
  return true;
}

void HeadlessWebView::commit_load() {
  // Stored before the delegate hears, so a message posted from inside the callback already names
  // the new document.
  m_committed_url = m_url;
  m_delegate.on_document_committed(m_url);
}

void HeadlessWebView::finish_load() {
  m_delegate.on_load_finished(m_url);
}

bool HeadlessWebView::fail_load(std::string url) {
  return m_delegate.on_network_error(std::move(url));
}

void HeadlessWebView::press_reload_key(bool bypass_cache) {
  m_delegate.on_reload_requested(bypass_cache);
}

void HeadlessWebView::lose_process(shell::ProcessGoneReason reason) {
  m_committed_url.clear();  // the document is dead; the next commit names the new one
  m_delegate.on_process_gone(reason);
}

void HeadlessWebView::finish_creation(Result<void> outcome) {
  if (m_ready)
    return;
  m_ready = outcome.ok();
  m_delegate.on_creation_finished(std::move(outcome));
}

}  // namespace tarnwick::headless

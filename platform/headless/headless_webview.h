// A web view of the headless backend. It runs no script: it records the scripts registered at
// creation and every script evaluated later, and lets a test play the page by sending requests
// to a custom protocol or posting messages. Loads are played in two steps, as an engine makes
// them: creation and navigate() start loading an address (url() shows it at once, as engines
// do), commit_load() commits it as the main frame's new document.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace tarnwick::headless {

class HeadlessPlatform;
class HeadlessWindow;

// Main thread only.
class HeadlessWebView : public shell::NativeWebView {
 public:
  HeadlessWebView(HeadlessPlatform& platform, HeadlessWindow& window,
                  shell::WebViewAttributes attributes, shell::WebViewDelegate& delegate,
                  bool ready = true);
  ~HeadlessWebView() override;

  void evaluate_script(std::string script) override;
  std::string url() const override { return m_url; }
  Result<void> navigate(std::string url) override;
  Result<void> reload(bool bypass_cache) override;
  Result<void> show_html(std::string html) override;
  shell::PhysicalPosition position() const override { return {0, 0}; }
  shell::PhysicalSize size() const override;
  bool is_ready() const override { return m_ready; }

  // ---- for tests ----
  const shell::WebViewAttributes& attributes() const { return m_attributes; }
  const std::string& label() const { return m_attributes.label; }
  const std::vector<std::string>& init_scripts() const { return m_attributes.init_scripts; }
  const std::vector<std::string>& evaluated_scripts() const { return m_evaluated; }
  void clear_evaluated_scripts() { m_evaluated.clear(); }
  // Every address loaded, the first page included.
  const std::vector<std::string>& history() const { return m_history; }
  // The page sends a request to one of the registered custom protocols. A protocol that was
  // not registered answers 404 at once, as a web view would fail to resolve it.
  void send_request(shell::EndpointRequest request,
                    std::function<void(shell::EndpointResponse)> on_response,
                    std::string_view protocol = "ipc");
  // The document posts a message. `sender_url` plays a runtime that names the sender; without
  // it the sender is the last committed document, as the seam asks (empty when none is).
  void post_message(std::string message, std::optional<std::string> sender_url = std::nullopt);
  // The main frame's scripts send a message for a reply; `on_reply` gets what settles the
  // page's promise (nullopt: no answer). Returns false, sending nothing, when the platform does
  // not offer such messages (the page's promise would reject at once).
  bool send_message_with_reply(std::string message,
                               std::function<void(std::optional<std::string>)> on_reply);
  // The main frame commits the address being loaded (the current one again: a reload).
  void commit_load();
  // The address of the last committed document; empty before the first commit.
  const std::string& committed_url() const { return m_committed_url; }
  // The current document finishes loading.
  void finish_load();
  // Loading `url` in the main frame fails with a network error, as a navigation to it would
  // when the server cannot be reached; returns what the delegate answered.
  bool fail_load(std::string url);
  // The user presses a reload key.
  void press_reload_key(bool bypass_cache);
  // The engine's process behind the page goes away, as a crash or the system would end it.
  void lose_process(shell::ProcessGoneReason reason);
  // The documents given to show_html, in order; url() is "about:blank" after each.
  const std::vector<std::string>& shown_html() const { return m_shown_html; }
  // How many reloads were asked for, and whether the last bypassed the cache.
  int reload_count() const { return m_reloads; }
  bool last_reload_bypassed_cache() const { return m_last_reload_bypassed_cache; }
  // Ends the creation of a web view made after HeadlessPlatform::defer_next_webview(), as a
  // runtime that builds web views in the background would; the delegate hears the outcome.
  void finish_creation(Result<void> outcome);

 private:
  HeadlessPlatform& m_platform;
  HeadlessWindow& m_window;
  shell::WebViewAttributes m_attributes;
  shell::WebViewDelegate& m_delegate;
  std::string m_url;
  std::string m_committed_url;
  std::vector<std::string> m_history;
  std::vector<std::string> m_evaluated;
  std::vector<std::string> m_shown_html;
  int m_reloads = 0;
  bool m_last_reload_bypassed_cache = false;
  bool m_ready = true;
};

}  // namespace tarnwick::headless

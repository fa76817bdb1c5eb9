// A web view of the headless backend. It runs no script: it records the scripts registered at
// creation and every script evaluated later, and lets a test play the page by sending requests
// to a custom protocol or posting messages.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace tarnwick::headless {

class HeadlessPlatform;
class HeadlessWindow;

// Main thread only.
class HeadlessWebView : public shell::NativeWebView {
 public:
  HeadlessWebView(HeadlessPlatform& platform, HeadlessWindow& window, shell::WebViewSpec spec,
                  shell::WebViewDelegate& delegate, bool ready = true);
  ~HeadlessWebView() override;

  void evaluate_script(std::string script) override;
  std::string url() const override { return m_url; }
  Result<void> navigate(std::string url) override;
  shell::PhysicalPosition position() const override { return {0, 0}; }
  shell::PhysicalSize size() const override;
  bool is_ready() const override { return m_ready; }

  // ---- for tests ----
  const shell::WebViewSpec& spec() const { return m_spec; }
  const std::string& label() const { return m_spec.label; }
  const std::vector<std::string>& init_scripts() const { return m_spec.init_scripts; }
  const std::vector<std::string>& evaluated_scripts() const { return m_evaluated; }
  void clear_evaluated_scripts() { m_evaluated.clear(); }
  // Every address loaded, the first page included.
  const std::vector<std::string>& history() const { return m_history; }
  // The page sends a request to one of the registered custom protocols. A protocol that was
  // not registered answers 404 at once, as a web view would fail to resolve it.
  void send_request(bridge::EndpointRequest request,
                    std::function<void(bridge::EndpointResponse)> on_response,
                    std::string_view protocol = "ipc");
  // The document posts a message; the document address defaults to the current page.
  void post_message(std::string message, std::optional<std::string> document_url = std::nullopt);
  // The current document finishes loading.
  void finish_load();
  // Ends the creation of a web view made after HeadlessPlatform::defer_next_webview(), as a
  // runtime that builds web views in the background would; the delegate hears the outcome.
  void finish_creation(Result<void> outcome);

 private:
  HeadlessPlatform& m_platform;
  HeadlessWindow& m_window;
  shell::WebViewSpec m_spec;
  shell::WebViewDelegate& m_delegate;
  std::string m_url;
  std::vector<std::string> m_history;
  std::vector<std::string> m_evaluated;
  bool m_ready = true;
};

}  // namespace tarnwick::headless

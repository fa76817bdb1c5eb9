// The web view of a win32 window: a WebView2 controller filling the window's client area. It
// creates itself in the background (environment shared through WebView2Environments, then the
// controller, then the document scripts, then the first page) and tells the delegate when it is
// ready or has failed. It hands command-endpoint requests, posted messages (with the sender's
// own address), committed documents, finished loads, network failures and the reload keys to
// the delegate, offers the other keys pressed in the page to its window's menu shortcuts, and
// carries out the web view's rules (the answers' allowed origin, permission prompts, new
// windows, downloads, the engine's error page).
#pragma once

#include <WebView2.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/support/com_ref.h"
#include "platform/win32/webview2/environments.h"
#include "platform/win32/window_content.h"
#include "shell/platform.h"

namespace tarnwick::win32 {

class Win32Window;

// What every web view of the process shares: the environments, and the way to run a task on
// the main thread later (the event loop's post).
struct WebView2Context {
  WebView2Environments& environments;
  std::function<void(std::function<void()>)> post;
};

// Main thread only. Released by the shell before its window. Every endpoint request it takes is
// answered, never left to go on to the network: requests still waiting for the shell's answer
// when it goes, requests the shell drops unanswered and answers that cannot be built get a
// made-up status 500 whose text says why (shell/web_exchange.h); an answer that comes after the
// web view went is dropped.
class WebView2WebView : public shell::NativeWebView, public WindowContent {
 public:
  // Starts creating the web view in `window` (null in tests: no native window, `parent` is
  // handed to the runtime as it is). Never reports from inside this call.
  static std::unique_ptr<WebView2WebView> create(WebView2Context context, Win32Window* window,
                                                 HWND parent,
                                                 const shell::WebViewAttributes& attributes,
                                                 shell::WebViewDelegate& delegate,
                                                 EnvironmentSettings settings);
  ~WebView2WebView() override;
  WebView2WebView(const WebView2WebView&) = delete;
  WebView2WebView& operator=(const WebView2WebView&) = delete;

  bool is_ready() const override { return m_ready; }
  void evaluate_script(std::string script) override;
  std::string url() const override;
  Result<void> navigate(std::string url) override;
  Result<void> reload(bool bypass_cache) override;
  Result<void> show_html(std::string html) override;
  shell::PhysicalPosition position() const override;
  shell::PhysicalSize size() const override;

  void on_client_resized(const RECT& client) override;
  void on_window_focused() override;
  void on_window_moved() override;
  void on_window_shown(bool shown) override;

  // Endpoint requests waiting for the shell's answer (for tests).
  std::size_t pending_requests() const { return m_pending.size(); }

 private:
  WebView2WebView(WebView2Context context, Win32Window* window, HWND parent,
                  const shell::WebViewAttributes& attributes, shell::WebViewDelegate& delegate);

  // Creation, step by step; each runs when the step before has finished.
  void environment_ready(HRESULT result, ICoreWebView2Environment* environment);
  void controller_ready(HRESULT result, ICoreWebView2Controller* controller);
  Result<void> configure();
  Result<void> subscribe();
  void add_script(std::size_t index);
  void creation_finished(Result<void> outcome);

  // WebView2's events.
  HRESULT resource_requested(ICoreWebView2WebResourceRequestedEventArgs* args);
  HRESULT message_received(ICoreWebView2WebMessageReceivedEventArgs* args);
  HRESULT navigation_starting(ICoreWebView2NavigationStartingEventArgs* args);
  HRESULT content_loading(ICoreWebView2ContentLoadingEventArgs* args);
  HRESULT navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args);
  HRESULT process_failed(ICoreWebView2ProcessFailedEventArgs* args);
  HRESULT accelerator_key_pressed(ICoreWebView2AcceleratorKeyPressedEventArgs* args);

  // Answers the pending request `id` with `response`, or with a made-up failure when the shell
  // gave none (nullopt), and completes its deferral. Once per request; later calls find nothing.
  void finish_request(std::uint64_t id, std::optional<shell::EndpointResponse> response);
  // Sets `response` on the request, or a failure response naming why it could not be built.
  void answer_request(ICoreWebView2WebResourceRequestedEventArgs* args,
                      shell::EndpointResponse response);
  // The address a navigation reported at its start (or the current one).
  std::string navigation_address(UINT64 navigation_id) const;

  WebView2Context m_context;
  Win32Window* m_window;
  HWND m_parent;
  shell::WebViewDelegate& m_delegate;
  std::string m_first_url;
  std::set<std::string> m_protocols;
  bool m_https_scheme = false;
  bool m_devtools = false;
  shell::WebRules m_rules;
  bool m_transparent = false;
  bool m_drag_drop = true;  // the shell hears of dropped files: the engine takes none
  std::optional<std::string> m_user_agent;
  std::vector<std::wstring> m_scripts;  // guarded, in order, the window.ipc shim first

  ComRef<ICoreWebView2Environment> m_environment;
  ComRef<ICoreWebView2Controller> m_controller;
  ComRef<ICoreWebView2> m_webview;
  RECT m_bounds{};
  bool m_shown = true;  // the window is seen: the engine renders only then
  bool m_ready = false;
  bool m_finished = false;  // on_creation_finished has been sent (or is on its way)

  struct PendingRequest {
    ComRef<ICoreWebView2WebResourceRequestedEventArgs> args;
    ComRef<ICoreWebView2Deferral> deferral;
  };
  std::map<std::uint64_t, PendingRequest> m_pending;
  std::uint64_t m_next_request = 0;

  // The last navigation that started: its id and address (redirects update the address).
  std::optional<UINT64> m_navigation_id;
  std::string m_navigation_url;
  bool m_html_requested = false;  // show_html started a navigation not yet committed
  std::optional<UINT64> m_html_navigation;
  bool m_showing_html = false;  // the current document is the program's own

  // Expires when the web view goes: callbacks from the runtime and posted tasks check it.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace tarnwick::win32

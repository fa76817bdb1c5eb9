// The web view of a gtk window: a WebKitWebView filling its GtkWindow. It injects the page
// scripts, defines window.ipc for the posted-message route, registers the script message
// handler that answers small calls, and hands custom-protocol requests,
// posted messages, finished loads, main-frame network errors and the reload keys (F5, Ctrl+R,
// Ctrl+Shift+R, Ctrl+F5) to its delegate. It carries out the web view's rules: the answers'
// allowed origin, permission requests, new windows, downloads (with WebContexts), the engine's
// error page; developer tools and automation stay off unless they allow them.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "shell/platform.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;
typedef struct _WebKitJavascriptResult WebKitJavascriptResult;
typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef struct _JSCValue JSCValue;
typedef struct _GError GError;
typedef struct _GdkEventKey GdkEventKey;
typedef struct _WebKitPermissionRequest WebKitPermissionRequest;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;

namespace tarnwick::gtk {

class GtkNativeWindow;
class WebContexts;

// Main thread only. Released by the shell before its window; destroying it removes the web
// view from the window.
class GtkNativeWebView : public shell::NativeWebView {
 public:
  // Builds the web view in `window` and starts loading attributes.url.
  static Result<std::unique_ptr<GtkNativeWebView>> create(
      WebContexts& contexts, GtkNativeWindow& window, const shell::WebViewAttributes& attributes,
      shell::WebViewDelegate& delegate);
  ~GtkNativeWebView() override;
  GtkNativeWebView(const GtkNativeWebView&) = delete;
  GtkNativeWebView& operator=(const GtkNativeWebView&) = delete;

  void evaluate_script(std::string script) override;
  std::string url() const override;
  Result<void> navigate(std::string url) override;
  Result<void> reload(bool bypass_cache) override;
  Result<void> show_html(std::string html) override;
  shell::PhysicalPosition position() const override;
  shell::PhysicalSize size() const override;

  // A request to one of the custom protocols, sent by this web view. Called by WebContexts.
  void handle_protocol_request(WebKitURISchemeRequest* request);
  // The rules the web view was made with.
  const shell::WebRules& rules() const { return m_rules; }
  // The engine's view, for tests that play the engine's side.
  WebKitWebView* engine_view() const { return m_view; }

 private:
  GtkNativeWebView(WebContexts& contexts, const shell::WebViewAttributes& attributes,
                   shell::WebViewDelegate& delegate);

  static void on_script_message(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                                void* self);
  static int on_script_message_with_reply(WebKitUserContentManager* manager, JSCValue* value,
                                          WebKitScriptMessageReply* reply, void* self);
  static void on_load_changed(WebKitWebView* view, int load_event, void* self);
  static int on_load_failed(WebKitWebView* view, int load_event, char* failing_uri, GError* error,
                            void* self);
  static int on_key_press(GtkWidget* widget, GdkEventKey* event, void* self);
  static int on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                   void* self);
  static int on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, int type,
                              void* self);
  static void on_web_process_terminated(WebKitWebView* view, int reason, void* self);
  static int load_pending_html(void* self);

  WebContexts& m_contexts;
  shell::WebViewDelegate& m_delegate;
  const shell::WebRules m_rules;
  std::set<std::string> m_protocols;
  std::string m_committed_url;      // of the main frame's current document; empty before the first
  WebKitWebView* m_view = nullptr;  // holds one reference of ours
  WebKitUserContentManager* m_content = nullptr;
  bool m_load_failed = false;  // the load under way failed: its "finished" is not a page
  std::optional<std::string> m_pending_html;  // given to show_html, loaded from an idle
  unsigned m_html_source = 0;                 // that idle callback, while pending
};

}  // namespace tarnwick::gtk

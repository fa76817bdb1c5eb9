#include "platform/gtk/gtk_webview.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "platform/gtk/gtk_call_timing.h"
#include "platform/gtk/gtk_main_thread.h"
#include "platform/gtk/gtk_protocol_exchange.h"
#include "platform/gtk/gtk_web_context.h"
#include "platform/gtk/gtk_window.h"
#include "shell/web_exchange.h"
#include "tarnwick/embedded_scripts.h"

namespace tarnwick::gtk {
namespace {

// The name of the message handler behind window.ipc.
constexpr char kMessageHandler[] = "ipc";

// Whether a failed main-frame load is a network failure: no answer from the server, or a
// broken connection. Cancelled loads (another navigation took over), policy decisions,
// downloads, plug-ins and certificate problems are not.
bool is_network_failure(const GError* error) {
  if (error == nullptr)
    return false;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return false;
  }
  return error->domain != WEBKIT_POLICY_ERROR && error->domain != WEBKIT_PLUGIN_ERROR &&
         error->domain != WEBKIT_DOWNLOAD_ERROR && error->domain != WEBKIT_JAVASCRIPT_ERROR &&
         error->domain != G_TLS_ERROR;
}

void add_script(WebKitUserContentManager* manager, const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// One request waiting for the shell's answer. It keeps the WebKit request alive; whichever
// thread drops the last copy, the request is answered and released on the main thread, with the
// made-up failure when the shell never answered. Answers go out as the web view's rules say.
class PendingRequest {
 public:
  PendingRequest(WebKitURISchemeRequest* request, shell::WebRules rules)
      : m_request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))), m_rules(std::move(rules)) {}
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;

  ~PendingRequest() {
    WebKitURISchemeRequest* request = m_request;
    std::optional<shell::EndpointResponse> failure;
    if (!m_answered.exchange(true))
      failure = shell::failure_response(shell::kUnansweredText, m_rules);
    run_on_toolkit_thread([request, failure = std::move(failure)] {
      if (failure)
        answer_protocol_request(request, *failure);
      g_object_unref(request);
    });
  }

  void answer(shell::EndpointResponse response) {
    if (m_answered.exchange(true))
      return;
    WebKitURISchemeRequest* request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(m_request));
    run_on_toolkit_thread([request, response = shell::with_rules(std::move(response), m_rules)] {
      answer_protocol_request(request, response);
      g_object_unref(request);
    });
  }

 private:
  WebKitURISchemeRequest* m_request;
  const shell::WebRules m_rules;
  std::atomic<bool> m_answered{false};
};

// One script message waiting for the shell's reply. It keeps the engine's reply object alive;
// the reply is sent on the main thread, and a reply object released unanswered makes the engine
// settle the page's promise with undefined, which the page takes as no answer. The engine
// drops a reply for a page that is gone, so answering after the web view went is harmless.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : m_reply(webkit_script_message_reply_ref(reply)),
        m_context(JSC_CONTEXT(g_object_ref(context))),
        m_arrived(call_timing_enabled() ? g_get_monotonic_time() : 0) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  ~PendingReply() {
    WebKitScriptMessageReply* reply = m_reply;
    JSCContext* context = m_context;
    run_on_toolkit_thread([reply, context] {
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  }

  void answer(std::optional<std::string> text) {
    if (m_answered.exchange(true) || !text)
      return;
    WebKitScriptMessageReply* reply = webkit_script_message_reply_ref(m_reply);
    JSCContext* context = JSC_CONTEXT(g_object_ref(m_context));
    run_on_toolkit_thread([reply, context, text = std::move(*text), arrived = m_arrived] {
      if (arrived != 0)
        record_call_time(g_get_monotonic_time() - arrived);
      // JSON text holds no NUL byte: every control character in it is escaped.
      JSCValue* value = jsc_value_new_string(context, text.c_str());
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
      g_object_unref(context);
      webkit_script_message_reply_unref(reply);
    });
  }

 private:
  WebKitScriptMessageReply* m_reply;
  JSCContext* m_context;
  const std::int64_t m_arrived;  // monotonic microseconds, when timing calls
  std::atomic<bool> m_answered{false};
};

}  // namespace

Result<std::unique_ptr<GtkNativeWebView>> GtkNativeWebView::create(
    WebContexts& contexts, GtkNativeWindow& window, const shell::WebViewAttributes& attributes,
    shell::WebViewDelegate& delegate) {
  if (window.destroyed())
    return fail("the window is destroyed");
  auto context = contexts.context_for(attributes.data_folder, attributes.incognito,
                                      attributes.custom_protocols, attributes.rules);
  if (!context)
    return context.take_error();

  std::unique_ptr<GtkNativeWebView> webview(new GtkNativeWebView(contexts, attributes, delegate));

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webview->m_content = content;
  g_signal_connect(content, "script-message-received::ipc", G_CALLBACK(&on_script_message),
                   webview.get());
  webkit_user_content_manager_register_script_message_handler(content, kMessageHandler);
  // The handler whose messages are answered. WebKitGTK names no frame with a message and binds
  // a handler to a script world, not to a frame: the page scripts that hold the invoke key run
  // in the main frame only, so a subframe's message carries no valid key and is refused, and
  // every message is judged by the main frame's committed document.
  const std::string reply_signal =
      "script-message-with-reply-received::" + std::string(shell::kReplyMessageHandler);
  g_signal_connect(content, reply_signal.c_str(), G_CALLBACK(&on_script_message_with_reply),
                   webview.get());
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content, std::string(shell::kReplyMessageHandler).c_str(), nullptr);
  add_script(content, std::string(embedded::platform_gtk_scripts_post_message_js));
  for (const std::string& script : attributes.init_scripts)
    add_script(content, script);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, attributes.devtools);
  // A history step loads a fresh document: a page restored from the back-forward cache would
  // believe it still listens, while the shell dropped its listeners when it went.
  webkit_settings_set_enable_page_cache(settings, FALSE);
  if (attributes.user_agent)
    webkit_settings_set_user_agent(settings, attributes.user_agent->c_str());
  // Media may start playing without a user gesture.
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", *context,
                                            "user-content-manager", content, "settings", settings,
                                            "website-policies", policies, nullptr));
  g_object_unref(settings);
  g_object_unref(policies);
  webview->m_view = WEBKIT_WEB_VIEW(g_object_ref_sink(view));
  if (attributes.transparent) {
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(webview->m_view, &clear);
  }
  g_signal_connect(view, "load-changed", G_CALLBACK(&on_load_changed), webview.get());
  g_signal_connect(view, "load-failed", G_CALLBACK(&on_load_failed), webview.get());
  g_signal_connect(view, "key-press-event", G_CALLBACK(&on_key_press), webview.get());
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(&on_web_process_terminated),
                   webview.get());
  g_signal_connect(view, "permission-request", G_CALLBACK(&on_permission_request), webview.get());
  g_signal_connect(view, "decide-policy", G_CALLBACK(&on_decide_policy), webview.get());
  contexts.add_view(webview->m_view, webview.get());

  window.set_content(view);
  window.track_button_presses(view);
  if (attributes.drag_drop_enabled)
    window.report_file_drags_on(view);
  gtk_widget_grab_focus(view);

  webkit_web_view_load_uri(webview->m_view, attributes.url.c_str());
  return webview;
}

GtkNativeWebView::GtkNativeWebView(WebContexts& contexts,
                                   const shell::WebViewAttributes& attributes,
                                   shell::WebViewDelegate& delegate)
    : m_contexts(contexts),
      m_delegate(delegate),
      m_rules(attributes.rules),
      m_protocols(attributes.custom_protocols.begin(), attributes.custom_protocols.end()) {}

GtkNativeWebView::~GtkNativeWebView() {
  if (m_html_source != 0)
    g_source_remove(m_html_source);
  if (m_content != nullptr) {
    g_signal_handlers_disconnect_by_data(m_content, this);
    webkit_user_content_manager_unregister_script_message_handler(m_content, kMessageHandler);
    webkit_user_content_manager_unregister_script_message_handler(
        m_content, std::string(shell::kReplyMessageHandler).c_str());
    g_object_unref(m_content);
  }
  if (m_view != nullptr) {
    m_contexts.forget_view(m_view);
    g_signal_handlers_disconnect_by_data(m_view, this);
    // Takes it out of its window and ends its page, unless the window's end did so already.
    GtkWidget* view = GTK_WIDGET(m_view);
    if (gtk_widget_get_parent(view) != nullptr)
      gtk_widget_destroy(view);
    g_object_unref(m_view);
  }
}

void GtkNativeWebView::evaluate_script(std::string script) {
  webkit_web_view_evaluate_javascript(m_view, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

std::string GtkNativeWebView::url() const {
  const char* uri = webkit_web_view_get_uri(m_view);
  return uri != nullptr ? uri : "";
}

Result<void> GtkNativeWebView::navigate(std::string url) {
  m_pending_html.reset();  // the newer request wins
  webkit_web_view_load_uri(m_view, url.c_str());
  return success();
}

Result<void> GtkNativeWebView::reload(bool bypass_cache) {
  if (bypass_cache) {
    webkit_web_view_reload_bypass_cache(m_view);
  } else {
    webkit_web_view_reload(m_view);
  }
  return success();
}

Result<void> GtkNativeWebView::show_html(std::string html) {
  // Loaded from an idle callback, not here: the shell may call this from inside the engine's
  // report of a failed load, which the engine finishes before a new load may start.
  m_pending_html = std::move(html);
  if (m_html_source == 0)
    m_html_source = g_idle_add(&GtkNativeWebView::load_pending_html, this);
  return success();
}

int GtkNativeWebView::load_pending_html(void* self) {
  auto* webview = static_cast<GtkNativeWebView*>(self);
  webview->m_html_source = 0;
  if (webview->m_pending_html) {
    // No base address: the document is about:blank with an opaque origin.
    webkit_web_view_load_html(webview->m_view, webview->m_pending_html->c_str(), nullptr);
    webview->m_pending_html.reset();
  }
  return G_SOURCE_REMOVE;
}

shell::PhysicalPosition GtkNativeWebView::position() const {
  GtkWidget* widget = GTK_WIDGET(m_view);
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  const int scale = std::max(gtk_widget_get_scale_factor(widget), 1);
  return {allocation.x * scale, allocation.y * scale};
}

shell::PhysicalSize GtkNativeWebView::size() const {
  GtkWidget* widget = GTK_WIDGET(m_view);
  const int scale = std::max(gtk_widget_get_scale_factor(widget), 1);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  return {static_cast<std::uint32_t>(std::max(width, 0) * scale),
          static_cast<std::uint32_t>(std::max(height, 0) * scale)};
}

void GtkNativeWebView::handle_protocol_request(WebKitURISchemeRequest* request) {
  const char* scheme = webkit_uri_scheme_request_get_scheme(request);
  const std::string protocol = scheme != nullptr ? scheme : "";
  if (m_protocols.count(protocol) == 0) {
    answer_protocol_request(request,
                            shell::plain_response(404, "unknown protocol " + protocol, m_rules));
    return;
  }
  auto pending = std::make_shared<PendingRequest>(request, m_rules);
  m_delegate.on_protocol_request(
      protocol, read_protocol_request(request),
      [pending](shell::EndpointResponse response) { pending->answer(std::move(response)); });
}

void GtkNativeWebView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                         void* self) {
  auto* webview = static_cast<GtkNativeWebView*>(self);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* text = value != nullptr ? jsc_value_to_string(value) : nullptr;
  std::string message = text != nullptr ? text : "";
  g_free(text);
  // WebKit does not say which document posted a message. The address shown by the web view
  // already names a document still loading; the committed one is the sender's.
  webview->m_delegate.on_message_posted(std::move(message), webview->m_committed_url);
}

int GtkNativeWebView::on_script_message_with_reply(WebKitUserContentManager*, JSCValue* value,
                                                   WebKitScriptMessageReply* reply, void* self) {
  auto* webview = static_cast<GtkNativeWebView*>(self);
  char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  std::string message = text != nullptr ? text : "";
  g_free(text);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  webview->m_delegate.on_message_with_reply(
      std::move(message), webview->m_committed_url,
      [pending](std::optional<std::string> answer) { pending->answer(std::move(answer)); });
  return TRUE;
}

void GtkNativeWebView::on_load_changed(WebKitWebView*, int load_event, void* self) {
  auto* webview = static_cast<GtkNativeWebView*>(self);
  if (load_event == WEBKIT_LOAD_STARTED)
    webview->m_load_failed = false;
  if (load_event == WEBKIT_LOAD_COMMITTED) {
    webview->m_committed_url = webview->url();
    webview->m_delegate.on_document_committed(webview->m_committed_url);
    return;
  }
  if (load_event != WEBKIT_LOAD_FINISHED)
    return;
  if (webview->m_load_failed) {
    webview->m_load_failed = false;
    return;
  }
  webview->m_delegate.on_load_finished(webview->url());
}

int GtkNativeWebView::on_load_failed(WebKitWebView*, int, char* failing_uri, GError* error,
                                     void* self) {
  auto* webview = static_cast<GtkNativeWebView*>(self);
  webview->m_load_failed = true;
  // TRUE keeps the engine's own error page away: the shell shows its page instead, or the rules
  // want none.
  const bool engine_page_allowed = webview->m_rules.engine_error_page;
  if (!is_network_failure(error))
    return engine_page_allowed ? FALSE : TRUE;
  const bool shell_page =
      webview->m_delegate.on_network_error(failing_uri != nullptr ? failing_uri : "");
  return shell_page || !engine_page_allowed ? TRUE : FALSE;
}

int GtkNativeWebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, int type,
                                       void* self) {
  const shell::WebRules& rules = static_cast<GtkNativeWebView*>(self)->m_rules;
  bool refused = false;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    refused = rules.refuse_new_windows;
  } else if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // An answer the view cannot show is one the engine would download.
    refused = rules.cancel_downloads && !webkit_response_policy_decision_is_mime_type_supported(
                                            WEBKIT_RESPONSE_POLICY_DECISION(decision));
  }
  if (!refused)
    return FALSE;  // the engine decides
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

int GtkNativeWebView::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                            void* self) {
  if (!static_cast<GtkNativeWebView*>(self)->m_rules.deny_permission_requests)
    return FALSE;  // the engine decides
  webkit_permission_request_deny(request);
  return TRUE;
}

void GtkNativeWebView::on_web_process_terminated(WebKitWebView*, int reason, void* self) {
  auto* webview = static_cast<GtkNativeWebView*>(self);
  // The document is dead; the next commit names the one that replaces it.
  webview->m_committed_url.clear();
  webview->m_delegate.on_process_gone(reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                          ? shell::ProcessGoneReason::kOutOfMemory
                                          : shell::ProcessGoneReason::kCrashed);
}

int GtkNativeWebView::on_key_press(GtkWidget*, GdkEventKey* event, void* self) {
  const GdkModifierType modifiers =
      static_cast<GdkModifierType>(event->state & gtk_accelerator_get_default_mod_mask());
  const guint key = gdk_keyval_to_lower(event->keyval);
  bool bypass_cache = false;
  if (key == GDK_KEY_F5 && (modifiers == 0 || modifiers == GDK_CONTROL_MASK)) {
    bypass_cache = modifiers == GDK_CONTROL_MASK;
  } else if (key == GDK_KEY_r &&
             (modifiers == GDK_CONTROL_MASK || modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK))) {
    bypass_cache = (modifiers & GDK_SHIFT_MASK) != 0;
  } else {
    return FALSE;  // the page has the key
  }
  static_cast<GtkNativeWebView*>(self)->m_delegate.on_reload_requested(bypass_cache);
  return TRUE;
}

}  // namespace tarnwick::gtk

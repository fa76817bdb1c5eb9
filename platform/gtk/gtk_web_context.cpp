#include "platform/gtk/gtk_web_context.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <filesystem>

#include "platform/gtk/gtk_protocol_exchange.h"
#include "platform/gtk/gtk_webview.h"
#include "shell/web_exchange.h"

namespace tarnwick::gtk {
namespace {

constexpr char kEphemeralKey[] = "<memory>";
constexpr char kDefaultKey[] = "<default>";

WebKitWebContext* make_context(const std::optional<std::string>& data_folder, bool ephemeral) {
  WebKitWebsiteDataManager* manager = nullptr;
  if (ephemeral) {
    manager = webkit_website_data_manager_new_ephemeral();
  } else if (data_folder) {
    // With the folder /data/app, the cache goes to /data/app/cache and the cookies, set up below,
    // to /data/app/cookies.sqlite.
    const std::string cache = (std::filesystem::path(*data_folder) / "cache").string();
    manager = webkit_website_data_manager_new("base-data-directory", data_folder->c_str(),
                                              "base-cache-directory", cache.c_str(), nullptr);
  } else {
    manager = webkit_website_data_manager_new(nullptr);
  }
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  if (data_folder && !ephemeral) {
    // The base directories alone do not make cookies persistent: without this call they would last
    // only as long as the context.
    const std::string cookies = (std::filesystem::path(*data_folder) / "cookies.sqlite").string();
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  g_object_unref(manager);  // the context keeps it
  // Before any web process of this context starts.
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  return context;
}

}  // namespace

WebContexts::~WebContexts() {
  for (auto& [key, context] : m_contexts) {
    g_signal_handlers_disconnect_by_data(context, this);
    g_object_unref(context);
  }
}

Result<WebKitWebContext*> WebContexts::context_for(const std::optional<std::string>& data_folder,
                                                   bool ephemeral,
                                                   const std::vector<std::string>& protocols,
                                                   const shell::WebRules& rules) {
  m_last_rules = rules;
  const std::string key = ephemeral ? kEphemeralKey : data_folder.value_or(kDefaultKey);
  auto found = m_contexts.find(key);
  WebKitWebContext* context = nullptr;
  if (found != m_contexts.end()) {
    context = found->second;
  } else {
    context = make_context(ephemeral ? std::nullopt : data_folder, ephemeral);
    if (context == nullptr)
      return fail("cannot create the web view's context");
    m_contexts.emplace(key, context);
    g_signal_connect(context, "download-started", G_CALLBACK(&on_download_started), this);
  }
  // Off unless asked for: WebKit's contexts start without automation.
  if (rules.remote_automation && !webkit_web_context_is_automation_allowed(context)) {
    const bool taken = std::any_of(m_contexts.begin(), m_contexts.end(), [](const auto& entry) {
      return webkit_web_context_is_automation_allowed(entry.second);
    });
    if (!taken)
      webkit_web_context_set_automation_allowed(context, TRUE);
  }
  for (const std::string& name : protocols)
    register_protocol(context, name);
  return context;
}

void WebContexts::register_protocol(WebKitWebContext* context, const std::string& name) {
  if (!m_protocols[context].insert(name).second)
    return;
  webkit_web_context_register_uri_scheme(context, name.c_str(), &on_protocol_request, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Pages of other origins may call it with fetch, and https pages may reach it too.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
  webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
}

void WebContexts::add_view(WebKitWebView* view, GtkNativeWebView* owner) {
  m_views[view] = View{owner, webkit_web_view_get_context(view)};
}

void WebContexts::forget_view(WebKitWebView* view) {
  m_views.erase(view);
  // Must follow the erase: while the view is still in the map, its context counts as used. With
  // two views on one folder, forgetting the first keeps the context and forgetting the second
  // releases it.
  release_unused_contexts();
}

void WebContexts::release_unused_contexts() {
  for (auto it = m_contexts.begin(); it != m_contexts.end();) {
    WebKitWebContext* context = it->second;
    const bool used = std::any_of(m_views.begin(), m_views.end(), [context](const auto& view) {
      return view.second.context == context;
    });
    if (used) {
      ++it;
      continue;
    }
    // A web view still being taken down keeps its own reference until it goes.
    m_protocols.erase(context);
    g_signal_handlers_disconnect_by_data(context, this);
    g_object_unref(context);
    it = m_contexts.erase(it);
  }
}

void WebContexts::on_protocol_request(WebKitURISchemeRequest* request, void* self) {
  auto* contexts = static_cast<WebContexts*>(self);
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  auto found = contexts->m_views.find(view);
  if (found == contexts->m_views.end()) {
    answer_protocol_request(
        request, shell::failure_response(shell::kWebViewGoneText, contexts->m_last_rules));
    return;
  }
  found->second.owner->handle_protocol_request(request);
}

void WebContexts::on_download_started(WebKitWebContext*, WebKitDownload* download, void* self) {
  auto* contexts = static_cast<WebContexts*>(self);
  WebKitWebView* view = webkit_download_get_web_view(download);
  auto found = contexts->m_views.find(view);
  if (found != contexts->m_views.end() && !found->second.owner->rules().cancel_downloads)
    return;
  webkit_download_cancel(download);
}

}  // namespace tarnwick::gtk

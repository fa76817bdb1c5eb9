// The web contexts that the gtk backend's web views share. Web views with the same data
// folder share one WebKitWebContext, so the windows of the program share cookies and storage;
// each context keeps its data in that folder, and is let go when the last web view that uses
// it goes (its web processes end with it). The custom protocols are registered once per
// context, and one handler hands every request to the web view that sent it.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "shell/platform.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;
typedef struct _WebKitDownload WebKitDownload;

namespace tarnwick::gtk {

class GtkNativeWebView;

// Main thread only. Outlives every web view it serves.
class WebContexts {
 public:
  WebContexts() = default;
  ~WebContexts();
  WebContexts(const WebContexts&) = delete;
  WebContexts& operator=(const WebContexts&) = delete;

  // The context for `data_folder` (unset: the runtime's default place; `ephemeral`: one kept
  // in memory only), made on first use with the web process sandbox on, and with every name
  // in `protocols` registered on it. `rules` are those of the web view that asks: remote
  // automation is allowed on the first context whose web view's rules allow it (WebKit lets
  // one context have it), and a request that reaches no web view is answered as they say.
  Result<WebKitWebContext*> context_for(const std::optional<std::string>& data_folder,
                                        bool ephemeral, const std::vector<std::string>& protocols,
                                        const shell::WebRules& rules);

  // Routes the protocol requests of `view` to `owner` until forget_view(), and keeps the view's
  // context until then. A context that no view took by then is let go on the next forget.
  void add_view(WebKitWebView* view, GtkNativeWebView* owner);
  void forget_view(WebKitWebView* view);

  // How many contexts are held; for the tests.
  std::size_t context_count() const { return m_contexts.size(); }

 private:
  void register_protocol(WebKitWebContext* context, const std::string& name);
  static void on_protocol_request(WebKitURISchemeRequest* request, void* self);
  // A download of one of the context's web views starts: cancelled before anything is written
  // when that web view's rules say so (or when it is no web view of ours).
  static void on_download_started(WebKitWebContext* context, WebKitDownload* download, void* self);

  std::map<std::string, WebKitWebContext*> m_contexts;  // by data folder key; ours to unref
  std::map<WebKitWebContext*, std::set<std::string>> m_protocols;
  // The rules a request that reaches no web view is answered by: the last web view's.
  shell::WebRules m_last_rules;
  struct View {
    GtkNativeWebView* owner = nullptr;
    WebKitWebContext* context = nullptr;
  };
  void release_unused_contexts();

  std::map<WebKitWebView*, View> m_views;
};

}  // namespace tarnwick::gtk

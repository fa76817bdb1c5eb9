// The gtk backend carries out a web view's rules with the real WebKitGTK, on a virtual screen:
// permission requests, new windows and downloads are refused, the engine shows no error page of
// its own, developer tools and automation stay off, and a request the shell drops gets the
// made-up failure that the page can read. Where a rule leaves a question to the engine, the
// engine is asked.
//
// The tests play the engine's side where WebKit has no page-facing way to ask (a permission
// request, a download started by the engine) and look at what reaches a handler connected
// after the backend's: a question the backend answered goes no further. Every wait spins the
// main loop until the awaited report has arrived; nothing waits for a time.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/gtk_webview.h"
#include "shell/platform.h"
#include "shell/web_rules.h"
#include "unit/shell/quiet_window_delegate.h"

namespace tarnwick::gtk {
namespace {

using shell::WebRules;

// ---- a permission request played by the test ------------------------------------------------

struct FakePermission {
  GObject parent;
  int allowed;
  int denied;
};
struct FakePermissionClass {
  GObjectClass parent_class;
};

void fake_permission_iface_init(WebKitPermissionRequestIface* iface);

G_DEFINE_TYPE_WITH_CODE(FakePermission, fake_permission, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(WEBKIT_TYPE_PERMISSION_REQUEST,
                                              fake_permission_iface_init))

void fake_permission_init(FakePermission* self) {
  self->allowed = 0;
  self->denied = 0;
}
void fake_permission_class_init(FakePermissionClass*) {}
void fake_permission_allow(WebKitPermissionRequest* request) {
  ++reinterpret_cast<FakePermission*>(request)->allowed;
}
void fake_permission_deny(WebKitPermissionRequest* request) {
  ++reinterpret_cast<FakePermission*>(request)->denied;
}
void fake_permission_iface_init(WebKitPermissionRequestIface* iface) {
  iface->allow = fake_permission_allow;
  iface->deny = fake_permission_deny;
}

// ---- the shell's side ----------------------------------------------------------------------

// Records what the web view reports; drops every endpoint request unanswered.
class Page : public shell::WebViewDelegate {
 public:
  void on_protocol_request(std::string_view, shell::EndpointRequest,
                           shell::EndpointResponder) override {}
  void on_message_posted(std::string message, std::string) override {
    messages.push_back(std::move(message));
  }
  void on_document_committed(std::string) override {}
  void on_load_finished(std::string url) override { finished.push_back(std::move(url)); }
  bool on_network_error(std::string url) override {
    network_errors.push_back(std::move(url));
    return false;  // the shell shows no page of its own
  }
  void on_reload_requested(bool) override {}
  void on_creation_finished(Result<void>) override {}

  std::vector<std::string> messages;
  std::vector<std::string> finished;
  std::vector<std::string> network_errors;
};

void spin_until(const std::function<bool()>& done) {
  while (!done())
    g_main_context_iteration(nullptr, TRUE);
}

// A loopback port that nothing listens on: bound, read and closed again.
int closed_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

constexpr char kPage[] = "data:text/html,<!doctype html><title>rules</title><p>rules";

class GtkWebRulesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto platform = shell::create_platform();
    ASSERT_TRUE(platform) << platform.error();
    s_platform = std::move(*platform).release();
  }

  // A window whose web view shows kPage with `rules`, loaded.
  void open(const WebRules& rules) {
    ASSERT_NE(s_platform, nullptr);
    shell::WindowAttributes window;
    window.label = "rules";
    window.title = "rules";
    auto made_window = s_platform->create_window(window, m_window_delegate);
    ASSERT_TRUE(made_window) << made_window.error();
    m_window = std::move(*made_window);
    shell::WebViewAttributes attributes;
    attributes.label = "rules";
    attributes.url = kPage;
    attributes.custom_protocols = {"ipc"};
    attributes.incognito = true;
    attributes.rules = rules;
    auto made = s_platform->create_webview(*m_window, attributes, m_page);
    ASSERT_TRUE(made) << made.error();
    m_webview = std::move(*made);
    spin_until([this] { return !m_page.finished.empty(); });
  }

  void TearDown() override {
    m_webview.reset();
    m_window.reset();
    m_page.messages.clear();
    m_page.finished.clear();
    m_page.network_errors.clear();
  }

  WebKitWebView* view() const { return static_cast<GtkNativeWebView&>(*m_webview).engine_view(); }

  // Runs `script` in the page and waits for the message it posts.
  std::string ask_page(const std::string& script) {
    const std::size_t before = m_page.messages.size();
    m_webview->evaluate_script(script);
    spin_until([&] { return m_page.messages.size() > before; });
    return m_page.messages.back();
  }

  static shell::Platform* s_platform;  // one per process, as the toolkit is
  shell::testing::QuietWindowDelegate m_window_delegate;
  Page m_page;
  std::unique_ptr<shell::NativeWindow> m_window;
  std::unique_ptr<shell::NativeWebView> m_webview;
};

shell::Platform* GtkWebRulesTest::s_platform = nullptr;

// Counts the emissions that reach it: only those the backend's handler let through.
struct Reached {
  int count = 0;
};

gboolean count_permission(WebKitWebView*, WebKitPermissionRequest*, Reached* reached) {
  ++reached->count;
  return TRUE;
}

TEST_F(GtkWebRulesTest, PermissionRequestsAreDeniedWhenTheRulesSaySoAndLeftToTheEngineOtherwise) {
  struct Case {
    const char* name;
    WebRules rules;
    int reached;  // whether the question went on past the backend
    int denied;
  };
  const Case cases[] = {
      {"the program's rules", shell::program_web_rules(false), 0, 1},
      {"left to the engine", WebRules{}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.rules);
    Reached reached;
    g_signal_connect(view(), "permission-request", G_CALLBACK(&count_permission), &reached);
    auto* request = static_cast<FakePermission*>(g_object_new(fake_permission_get_type(), nullptr));
    gboolean handled = FALSE;
    g_signal_emit_by_name(view(), "permission-request", WEBKIT_PERMISSION_REQUEST(request),
                          &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(reached.count, c.reached);
    EXPECT_EQ(request->denied, c.denied);
    EXPECT_EQ(request->allowed, 0);
    g_object_unref(request);
    TearDown();
  }
}

gboolean count_new_window_policy(WebKitWebView*, WebKitPolicyDecision*,
                                 WebKitPolicyDecisionType type, Reached* reached) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    ++reached->count;
  return FALSE;
}

TEST_F(GtkWebRulesTest, APageGetsNoNewWindow) {
  open(shell::program_web_rules(false));
  // Popups without a click are WebKit's to block by default; let them reach the backend.
  webkit_settings_set_javascript_can_open_windows_automatically(
      webkit_web_view_get_settings(view()), TRUE);
  Reached policy;
  g_signal_connect(view(), "decide-policy", G_CALLBACK(&count_new_window_policy), &policy);
  const guint toplevels = g_list_length(gtk_window_list_toplevels());

  EXPECT_EQ(ask_page("window.ipc.postMessage('open ' + (window.open('about:blank') === null))"),
            "open true");
  // A link aimed at another window: the policy question stops at the backend. The message is
  // posted after the click, so it arrives after the question.
  EXPECT_EQ(ask_page("const a = document.createElement('a'); a.href = 'about:blank';"
                     "a.target = '_blank'; document.body.append(a); a.click();"
                     "window.ipc.postMessage('clicked')"),
            "clicked");
  EXPECT_EQ(policy.count, 0);
  EXPECT_EQ(g_list_length(gtk_window_list_toplevels()), toplevels);
}

struct DownloadWatch {
  int started = 0;
  int finished = 0;
  bool cancelled = false;
  bool destination = false;
};

void download_failed(WebKitDownload*, GError* error, DownloadWatch* watch) {
  watch->cancelled =
      g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
}
void download_finished(WebKitDownload*, DownloadWatch* watch) {
  ++watch->finished;
}
gboolean download_destination(WebKitDownload*, gchar*, DownloadWatch* watch) {
  watch->destination = true;
  return FALSE;
}
void download_started(WebKitWebContext*, WebKitDownload* download, DownloadWatch* watch) {
  ++watch->started;
  g_signal_connect(download, "failed", G_CALLBACK(&download_failed), watch);
  g_signal_connect(download, "finished", G_CALLBACK(&download_finished), watch);
  g_signal_connect(download, "decide-destination", G_CALLBACK(&download_destination), watch);
}

gboolean count_response_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType type,
                               Reached* reached) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
    ++reached->count;
  return FALSE;
}

void count_finished_load(WebKitWebView*, WebKitLoadEvent event, Reached* reached) {
  if (event == WEBKIT_LOAD_FINISHED)
    ++reached->count;
}

TEST_F(GtkWebRulesTest, DownloadsAreCancelledBeforeAnythingIsWritten) {
  open(shell::program_web_rules(false));
  DownloadWatch watch;
  WebKitWebContext* context = webkit_web_view_get_context(view());
  const gulong watching =
      g_signal_connect(context, "download-started", G_CALLBACK(&download_started), &watch);

  // One the engine starts itself, as for a link with a download attribute.
  WebKitDownload* download = webkit_web_view_download_uri(view(), "data:text/plain,abc");
  spin_until([&] { return watch.finished > 0; });
  EXPECT_EQ(watch.started, 1);
  EXPECT_TRUE(watch.cancelled);
  EXPECT_FALSE(watch.destination);
  g_object_unref(download);

  // A page whose answer the view cannot show: the engine would download it.
  Reached responses;
  Reached loads;
  g_signal_connect(view(), "decide-policy", G_CALLBACK(&count_response_policy), &responses);
  g_signal_connect(view(), "load-changed", G_CALLBACK(&count_finished_load), &loads);
  ASSERT_TRUE(m_webview->navigate("data:application/octet-stream,abc"));
  spin_until([&] { return loads.count > 0; });
  EXPECT_EQ(responses.count, 0);
  EXPECT_EQ(watch.started, 1);  // no second download began
  g_signal_handler_disconnect(context, watching);
}

gboolean count_load_failure(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, Reached* reached) {
  ++reached->count;
  return TRUE;  // the test's own: keep the engine's page away in any case
}

TEST_F(GtkWebRulesTest, TheEnginesErrorPageOnlyWhereTheRulesLeaveIt) {
  struct Case {
    const char* name;
    WebRules rules;
    int reached;  // 1: the backend let the engine's page come
  };
  const Case cases[] = {
      {"the program's rules", shell::program_web_rules(false), 0},
      {"left to the engine", WebRules{}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.rules);
    Reached failures;
    Reached loads;
    g_signal_connect(view(), "load-failed", G_CALLBACK(&count_load_failure), &failures);
    g_signal_connect(view(), "load-changed", G_CALLBACK(&count_finished_load), &loads);
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
    ASSERT_TRUE(m_webview->navigate(unreachable));
    spin_until([&] { return loads.count > 0; });
    ASSERT_EQ(m_page.network_errors.size(), 1u);
    EXPECT_EQ(m_page.network_errors[0], unreachable);
    EXPECT_EQ(failures.count, c.reached);
    TearDown();
  }
}

TEST_F(GtkWebRulesTest, NoDeveloperToolsOrAutomationUnlessAllowed) {
  open(shell::program_web_rules(false));
  EXPECT_FALSE(webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view())));
  EXPECT_FALSE(webkit_web_context_is_automation_allowed(webkit_web_view_get_context(view())));
}

TEST_F(GtkWebRulesTest, ARequestTheShellDropsGetsTheMadeUpFailureThePageCanRead) {
  open(shell::program_web_rules(false));
  EXPECT_EQ(
      ask_page("fetch('ipc://localhost/x', {method: 'POST', body: '{}'})"
               ".then((r) => r.text().then((t) => window.ipc.postMessage(r.status + ' ' + t)))"
               ".catch((e) => window.ipc.postMessage('failed ' + e))"),
      "500 the request was dropped unanswered");
}

}  // namespace
}  // namespace tarnwick::gtk

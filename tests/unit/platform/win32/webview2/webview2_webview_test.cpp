// The WebView2 web view layer driven through the fake engine (fake_webview2.h) under Wine: what
// the layer asks of the runtime, and what it tells the shell of the runtime's reports.
#include "platform/win32/webview2/webview2_webview.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/support/wide_text.h"
#include "platform/win32/top_frame_guard.h"
#include "platform/win32/webview2_arguments.h"
#include "platform/win32/win32_accelerators.h"
#include "shell/web_rules.h"
#include "unit/platform/win32/webview2/fake_webview2.h"

namespace tarnwick::win32 {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records what the web view tells the shell; answers endpoint requests when the test says.
class RecordingDelegate : public shell::WebViewDelegate {
 public:
  struct Protocol {
    std::string protocol;
    shell::EndpointRequest request;
    shell::EndpointResponder respond;
  };
  void on_protocol_request(std::string_view protocol, shell::EndpointRequest request,
                           shell::EndpointResponder respond) override {
    requests.push_back({std::string(protocol), std::move(request), std::move(respond)});
  }
  void on_message_posted(std::string message, std::string sender_url) override {
    messages.emplace_back(std::move(message), std::move(sender_url));
  }
  void on_document_committed(std::string url) override { events.push_back("commit " + url); }
  void on_load_finished(std::string url) override { events.push_back("loaded " + url); }
  bool on_network_error(std::string url) override {
    events.push_back("network " + url);
    return true;
  }
  void on_process_gone(shell::ProcessGoneReason reason) override {
    events.push_back("gone " + std::string(shell::to_string(reason)));
  }
  void on_reload_requested(bool bypass_cache) override {
    events.push_back(bypass_cache ? "reload bypass" : "reload");
  }
  void on_creation_finished(Result<void> outcome) override {
    outcomes.push_back(outcome ? "ready" : outcome.error());
  }

  std::vector<Protocol> requests;
  std::vector<std::pair<std::string, std::string>> messages;
  std::vector<std::string> events;
  std::vector<std::string> outcomes;
};

class WebView2WebViewTest : public ::testing::Test {
 protected:
  // The fakes write to g_engine without a check, so it must be set before a web view is created.
  void SetUp() override { fake::g_engine = &m_engine; }
  // A test's local web views are destroyed before this runs, so their controllers can still report
  // Close() to the engine.
  void TearDown() override { fake::g_engine = nullptr; }

  WebView2Context context() {
    // Tasks for the event loop are stored, not run, which shows whether the layer does something
    // inside a call or later.
    return WebView2Context{m_environments, [this](std::function<void()> task) {
                             m_posted.push_back(std::move(task));
                           }};
  }

  static shell::WebViewAttributes attributes() {
    shell::WebViewAttributes attributes;
    attributes.label = "main";
    attributes.url = "https://service.example/";
    attributes.init_scripts = {"window.first = 1;", "window.second = 2;"};
    attributes.custom_protocols = {"ipc"};
    attributes.rules = shell::program_web_rules(false);
    return attributes;
  }

  static EnvironmentSettings settings() {
    EnvironmentSettings settings;
    settings.data_folder = L"C:\\users\\me\\AppData\\Local\\com.tarnwick.desktop";
    settings.language = L"zh-TW";
    settings.browser_arguments = to_wide(browser_arguments(std::nullopt, false));
    return settings;
  }

  std::unique_ptr<WebView2WebView> create(
      RecordingDelegate& delegate, shell::WebViewAttributes webview_attributes = attributes(),
      HWND parent = nullptr) {
    return WebView2WebView::create(context(), nullptr, parent, webview_attributes, delegate,
                                   settings());
  }

  // Plays the runtime and the event loop until neither has anything left.
  void settle() {
    // The work is done in the condition. Posted tasks run only when no runtime callback was
    // waiting, and the loop goes round again because either queue may fill the other; it ends when
    // both are empty in one pass.
    while (m_engine.run_callbacks() > 0 || run_posted() > 0) {
    }
  }
  int run_posted() {
    int ran = 0;
    while (!m_posted.empty()) {
      // Removed before it runs, because a task may post another one to the same queue.
      auto task = std::move(m_posted.front());
      m_posted.pop_front();
      task();
      ++ran;
    }
    return ran;
  }

  // A ready web view, its creation's traces cleared.
  std::unique_ptr<WebView2WebView> ready(RecordingDelegate& delegate) {
    auto webview = create(delegate);
    settle();
    EXPECT_THAT(delegate.outcomes, ElementsAre("ready"));
    // Only the log is cleared. Scripts, bounds and the other records still hold what creation
    // left, so a test that counts those has to clear them itself.
    m_engine.log.clear();
    return webview;
  }

  // Sends an endpoint request through the subscribed handler.
  ComRef<fake::ResourceRequestedArgs> request(std::wstring method, std::wstring uri,
                                              fake::HeaderList headers, std::string body) {
    auto args = fake::make<fake::ResourceRequestedArgs>();
    args->request->method = std::move(method);
    args->request->uri = std::move(uri);
    args->request->headers = std::move(headers);
    args->request->body = std::move(body);
    // Raised straight through the handler with a null sender, so the layer has to work from the
    // arguments. The fake applies no URL filter here.
    m_engine.resource_requested->Invoke(nullptr, args.get());
    return args;
  }

  // Members are destroyed in reverse order: waiting tasks first, then the environments, and the
  // engine with its handlers last.
  fake::Engine m_engine;
  // The creation function is passed in, which is how the fake takes the place of the real WebView2
  // loader.
  WebView2Environments m_environments{&fake::create_environment};
  std::deque<std::function<void()>> m_posted;
};

TEST_F(WebView2WebViewTest, RegistersEveryGuardedScriptBeforeTheFirstNavigation) {
  RecordingDelegate delegate;
  auto webview = create(delegate);
  EXPECT_FALSE(webview->is_ready());
  EXPECT_TRUE(delegate.outcomes.empty());  // never from inside create()
  settle();

  EXPECT_THAT(delegate.outcomes, ElementsAre("ready"));
  EXPECT_TRUE(webview->is_ready());
  EXPECT_THAT(m_engine.log, ElementsAre(L"filter http://ipc.localhost/*", L"script", L"script",
                                        L"script", L"navigate https://service.example/"));
  // The window.ipc shim first, then the shell's scripts in order, each for the top frame only.
  ASSERT_EQ(m_engine.scripts.size(), 3u);
  EXPECT_THAT(to_utf8(m_engine.scripts[0]), HasSubstr("chrome.webview"));
  EXPECT_EQ(to_utf8(m_engine.scripts[1]), guard_for_top_frame("window.first = 1;"));
  EXPECT_EQ(to_utf8(m_engine.scripts[2]), guard_for_top_frame("window.second = 2;"));
  for (const std::wstring& script : m_engine.scripts)
    EXPECT_THAT(to_utf8(script), HasSubstr("if (window === window.top) {"));
  EXPECT_EQ(m_engine.devtools, FALSE);
  // A failed load shows the shell's offline page directly, never the engine's page first.
  EXPECT_EQ(m_engine.builtin_error_page, FALSE);
}

TEST_F(WebView2WebViewTest, BothWindowsShareOneEnvironmentCreatedWithTheProgramsOptions) {
  RecordingDelegate main_delegate;
  RecordingDelegate mini_delegate;
  auto main = create(main_delegate);
  // No callback has run yet, so this creation has to join the one already asked for instead of
  // starting a second.
  auto mini = create(mini_delegate);  // asked while the first creation is under way
  settle();
  auto later = create(mini_delegate);  // asked once the environment exists
  settle();

  EXPECT_EQ(m_engine.environments_created, 1);
  EXPECT_THAT(main_delegate.outcomes, ElementsAre("ready"));
  // Two entries because mini and later report to the same delegate.
  EXPECT_THAT(mini_delegate.outcomes, ElementsAre("ready", "ready"));
  // No browser folder is passed, which makes WebView2 use the installed runtime.
  EXPECT_EQ(m_engine.browser_folder, L"<none>");
  EXPECT_EQ(m_engine.data_folder, L"C:\\users\\me\\AppData\\Local\\com.tarnwick.desktop");
  EXPECT_EQ(m_engine.language, L"zh-TW");
  EXPECT_EQ(m_engine.arguments,
            L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection"
            L" --autoplay-policy=no-user-gesture-required");
  EXPECT_EQ(m_engine.target_version, TARNWICK_WEBVIEW2_TARGET_VERSION);
}

TEST_F(WebView2WebViewTest, AFailedEnvironmentFailsCreationOnceAndTheNextCreationTriesAgain) {
  m_engine.environment_result = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
  RecordingDelegate delegate;
  auto webview = create(delegate);
  settle();
  // Checked with an assertion that ends the test, since the next line reads the first entry.
  ASSERT_EQ(delegate.outcomes.size(), 1u);
  EXPECT_THAT(delegate.outcomes[0], HasSubstr("webview creation failed"));
  EXPECT_FALSE(webview->is_ready());

  m_engine.environment_result = S_OK;
  RecordingDelegate second;
  // The failed result must not be remembered: a new creation asks the runtime again, which makes
  // two environment requests in all.
  auto retried = create(second);
  settle();
  EXPECT_THAT(second.outcomes, ElementsAre("ready"));
  EXPECT_EQ(m_engine.environments_created, 2);
}

// While the shell hears of dropped files (the window's drop target), the engine takes none, so a
// drop never replaces the page; without that the engine handles drops as a browser does. A
// runtime without the switch leaves its own handling on and the web view is made all the same.
TEST_F(WebView2WebViewTest, TheEnginesOwnFileDropIsOffWhileTheShellTakesDrops) {
  struct Case {
    const char* name;
    bool drag_drop_enabled;
    bool offers_controller4;
    std::vector<BOOL> external_drop;
  };
  const Case cases[] = {
      {"the shell takes drops", true, true, {FALSE}},
      {"the page takes drops", false, true, {}},
      {"a runtime without the switch", true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_engine.offers_controller4 = c.offers_controller4;
    m_engine.external_drop.clear();
    shell::WebViewAttributes webview_attributes = attributes();
    webview_attributes.drag_drop_enabled = c.drag_drop_enabled;
    RecordingDelegate delegate;
    auto webview = create(delegate, webview_attributes);
    settle();
    EXPECT_THAT(delegate.outcomes, ElementsAre("ready"));
    EXPECT_EQ(m_engine.external_drop, c.external_drop);
  }
}

// Every setting and subscription is a rule the pages depend on: one the engine refuses fails the
// creation with its text, and no page is loaded without it.
TEST_F(WebView2WebViewTest, ARefusedSettingOrSubscriptionFailsCreationWithItsText) {
  struct Case {
    const wchar_t* call;
    const char* text;
  };
  const Case cases[] = {
      {L"put_Bounds", "cannot place the web view in its window"},
      {L"put_IsVisible", "cannot show or hide the web view"},
      {L"put_AllowExternalDrop", "cannot turn off the engine's own file drops"},
      {L"get_Settings", "cannot read the settings"},
      {L"put_AreDevToolsEnabled", "cannot set developer tools"},
      {L"put_IsBuiltInErrorPageEnabled", "cannot set the error page"},
      {L"put_AreHostObjectsAllowed", "cannot set host objects"},
      {L"put_IsWebMessageEnabled", "cannot set posted messages"},
      {L"add_WebResourceRequested", "cannot follow endpoint requests"},
      {L"add_WebMessageReceived", "cannot follow posted messages"},
      {L"add_NavigationStarting", "cannot follow navigations"},
      {L"add_ContentLoading", "cannot follow content loading"},
      {L"add_NavigationCompleted", "cannot follow finished navigations"},
      {L"add_NewWindowRequested", "cannot follow new window requests"},
      {L"add_PermissionRequested", "cannot follow permission requests"},
      {L"add_AcceleratorKeyPressed", "cannot follow accelerator keys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(to_utf8(c.call));
    m_engine.failing_call = c.call;
    m_engine.failing_result = E_ACCESSDENIED;
    m_engine.log.clear();
    RecordingDelegate delegate;
    auto webview = create(delegate);
    settle();
    ASSERT_EQ(delegate.outcomes.size(), 1u);
    EXPECT_THAT(delegate.outcomes[0], HasSubstr(std::string("webview creation failed: ") + c.text));
    EXPECT_THAT(delegate.outcomes[0], HasSubstr("(HRESULT 0x80070005)"));
    EXPECT_FALSE(webview->is_ready());
    for (const std::wstring& entry : m_engine.log)
      EXPECT_NE(entry.rfind(L"navigate", 0), 0u) << to_utf8(entry);
  }
}

TEST_F(WebView2WebViewTest, AWebViewGoneBeforeItsEnvironmentHearsNothing) {
  RecordingDelegate delegate;
  auto webview = create(delegate);
  // Destroyed while the environment's callback still waits in the queue. settle() then runs that
  // callback, which must notice that the web view is gone.
  webview.reset();
  settle();
  EXPECT_TRUE(delegate.outcomes.empty());
}

TEST_F(WebView2WebViewTest, EndpointRequestReachesTheShellAndItsAnswerTheRuntime) {
  RecordingDelegate delegate;
  auto webview = ready(delegate);
  auto args = request(L"POST", L"http://ipc.localhost/plugin%3Anotification%7Cnotify?x=1",
                      {{L"Content-Type", L"application/json"},
                       {L"Origin", L"https://service.example"},
                       {L"Tarnwick-Callback", L"12"}},
                      std::string("{\"title\":\"\xE5\x8F\xB0\"}"));

  ASSERT_EQ(delegate.requests.size(), 1u);
  const auto& received = delegate.requests[0];
  EXPECT_EQ(received.protocol, "ipc");
  EXPECT_EQ(received.request.method, "POST");
  EXPECT_EQ(received.request.path, "/plugin%3Anotification%7Cnotify");
  EXPECT_EQ(received.request.headers.get("origin"), "https://service.example");
  EXPECT_EQ(received.request.headers.get("Tarnwick-Callback"), "12");
  EXPECT_EQ(std::string(received.request.body.begin(), received.request.body.end()),
            "{\"title\":\"\xE5\x8F\xB0\"}");
  EXPECT_EQ(args->deferral->completed, 0);  // held until the shell answers

  shell::EndpointResponse response;
  response.status = 200;
  response.headers.set("Content-Type", "application/octet-stream");
  response.headers.set("Tarnwick-Status", "ok");
  response.body = {0x00, 0xFF, 0x10};
  received.respond(response);
  // The shell answers on the main thread: the runtime has the answer at once, with no second
  // trip through the event loop.
  EXPECT_EQ(args->deferral->completed, 1);
  received.respond(response);  // a second answer is dropped
  settle();

  ASSERT_TRUE(args->response);
  EXPECT_EQ(args->responses_set, 1);
  EXPECT_EQ(args->deferral->completed, 1);
  EXPECT_EQ(args->response->status, 200);
  EXPECT_EQ(args->response->reason, L"OK");
  EXPECT_EQ(args->response->headers,
            L"Content-Type: application/octet-stream\r\nTarnwick-Status: ok\r\n"
            L"Access-Control-Allow-Origin: *");
  EXPECT_EQ(args->response->body, std::string("\x00\xFF\x10", 3));
  EXPECT_EQ(webview->pending_requests(), 0u);
}

TEST_F(WebView2WebViewTest, PreflightWithoutBodyIsAnsweredWithItsHeaders) {
  RecordingDelegate delegate;
  auto webview = ready(delegate);
  auto args = request(L"OPTIONS", L"http://ipc.localhost/open_mini_window", {}, "");
  ASSERT_EQ(delegate.requests.size(), 1u);
  EXPECT_EQ(delegate.requests[0].request.method, "OPTIONS");
  EXPECT_TRUE(delegate.requests[0].request.body.empty());

  shell::EndpointResponse response;
  response.headers.set("Access-Control-Allow-Headers", "*");
  response.headers.set("Access-Control-Allow-Origin", "*");
  delegate.requests[0].respond(response);
  settle();
  ASSERT_TRUE(args->response);
  EXPECT_EQ(args->response->status, 200);
  EXPECT_EQ(args->response->headers,
            L"Access-Control-Allow-Headers: *\r\nAccess-Control-Allow-Origin: *");
  EXPECT_EQ(args->response->body, "");
  EXPECT_EQ(args->deferral->completed, 1);
}

TEST_F(WebView2WebViewTest, RequestsOfOtherHostsAreRefusedWithoutReachingTheShell) {
  RecordingDelegate delegate;
  auto webview = ready(delegate);
  // Reaches the handler although its host has no filter, because the fake raises the event
  // directly. The refusal is thus the layer's own check of the host.
  auto args = request(L"POST", L"http://other.localhost/x", {}, "");
  EXPECT_TRUE(delegate.requests.empty());
  ASSERT_TRUE(args->response);
  EXPECT_EQ(args->response->status, 404);
  EXPECT_EQ(args->deferral->completed, 0);  // answered at once, never deferred
}

// A request the handler took and let go without a response would go on to the network (to
// whatever listens on the loopback address): each way a call can end without the shell's
// answer still answers it, with a status 500 whose text the page rejects with.
TEST_F(WebView2WebViewTest, EveryTakenRequestIsAnsweredEvenWithoutTheShellsAnswer) {
  enum class Ending { kViewGoes, kResponderDropped, kAnswerCannotBeBuilt };
  struct Case {
    const char* name;
    Ending ending;
    const char* text;
  };
  const Case cases[] = {
      {"the web view goes while the command runs", Ending::kViewGoes,
       "failed to acquire webview reference"},
      {"the shell drops the call unanswered", Ending::kResponderDropped,
       "the request was dropped unanswered"},
      {"the shell's answer cannot be built", Ending::kAnswerCannotBeBuilt,
       "cannot make the response: "},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    m_engine.controllers_closed = 0;
    RecordingDelegate delegate;
    auto webview = ready(delegate);
    auto args = request(L"POST", L"http://ipc.localhost/open_mini_window", {}, "");
    ASSERT_EQ(delegate.requests.size(), 1u);
    switch (test.ending) {
      case Ending::kViewGoes:
        webview.reset();
        EXPECT_EQ(m_engine.controllers_closed, 1);
        break;
      case Ending::kResponderDropped:
        delegate.requests.clear();
        settle();
        break;
      case Ending::kAnswerCannotBeBuilt: {
        m_engine.response_failures = 1;
        shell::EndpointResponse response;
        response.headers.set("Tarnwick-Status", "ok");
        delegate.requests[0].respond(response);
        settle();
        break;
      }
    }
    ASSERT_TRUE(args->response);
    EXPECT_EQ(args->responses_set, 1);
    EXPECT_EQ(args->deferral->completed, 1);
    EXPECT_EQ(args->response->status, 500);
    EXPECT_THAT(args->response->headers, HasSubstr(L"Content-Type: text/plain"));
    EXPECT_THAT(args->response->headers, HasSubstr(L"Access-Control-Allow-Origin: *"));
    EXPECT_THAT(args->response->body, HasSubstr(test.text));
    if (webview) {
      EXPECT_EQ(webview->pending_requests(), 0u);
    }

    // A late answer, and the responder's end, change nothing.
    if (!delegate.requests.empty())
      delegate.requests[0].respond(shell::EndpointResponse{});
    delegate.requests.clear();
    settle();
    EXPECT_EQ(args->responses_set, 1);
    EXPECT_EQ(args->deferral->completed, 1);
  }
}

TEST_F(WebView2WebViewTest, RequestsRefusedAtOnceAreAnsweredEvenWhenTheRefusalCannotBeBuilt) {
  RecordingDelegate delegate;
  auto webview = ready(delegate);
  m_engine.response_failures = 1;
  auto args = request(L"POST", L"http://other.localhost/x", {}, "");
  ASSERT_TRUE(args->response);
  EXPECT_EQ(args->response->status, 500);
  EXPECT_THAT(args->response->body, HasSubstr("cannot make the response: "));
  EXPECT_EQ(args->deferral->completed, 0);
}

TEST_F(WebView2WebViewTest, PostedMessageCarriesTheSendersAddressNotTheViewsCurrentOne) {
  RecordingDelegate delegate;
  auto webview = ready(delegate);
  // Differs from the sender in the arguments below, so a layer that asked the view for its address
  // would fail the test.
  m_engine.source = L"https://elsewhere.example/next";  // the view already moved on
  auto args = fake::make<fake::MessageArgs>(L"https://service.example/mini", L"{\"cmd\":1}");
  m_engine.message_received->Invoke(nullptr, args.get());
  EXPECT_THAT(delegate.messages, ElementsAre(std::pair<std::string, std::string>(
                                     "{\"cmd\":1}", "https://service.example/mini")));
}

TEST_F(WebView2WebViewTest, EvaluatesTheExactScriptText) {
  RecordingDelegate delegate;
  auto webview = ready(delegate);
  // The text holds a non-ASCII character, a backslash followed by n, and a single quote. Each
  // would come out changed if the layer escaped the script or misread its UTF-8.
  const std::string script = "window.__TARNWICK_BRIDGE__.runCallback(7, \"\xE9\xB7\xBA\\n'\")";
  webview->evaluate_script(script);
  EXPECT_THAT(m_engine.executed, ElementsAre(to_wide(script)));
}

TEST_F(WebView2WebViewTest, ResizeReachesTheControllerAndFocusMovesIntoTheView) {
  RecordingDelegate delegate;
  auto webview = ready(delegate);
  // Creation may have set bounds already, and ready() does not clear them.
  m_engine.bounds.clear();
  webview->on_client_resized(RECT{0, 0, 1800, 1125});
  ASSERT_EQ(m_engine.bounds.size(), 1u);
  EXPECT_EQ(m_engine.bounds[0].right, 1800);
  EXPECT_EQ(m_engine.bounds[0].bottom, 1125);
  // The web view's own size must follow the same rectangle: 1800 by 1125 with its origin at zero.
  EXPECT_EQ(webview->size(), (shell::PhysicalSize{1800, 1125}));
  webview->on_window_focused();
  EXPECT_EQ(m_engine.focus_moves, 1);
}

// As Microsoft's guidance asks: the controller hears its window move, and a web view whose
// window is minimised or hidden is made invisible (it stops rendering; pages see "hidden").
TEST_F(WebView2WebViewTest, TheControllerFollowsItsWindowsPositionAndVisibility) {
  RecordingDelegate delegate;
  auto webview = create(delegate);
  webview->on_window_shown(false);  // minimised before the controller exists
  settle();
  EXPECT_THAT(m_engine.visible, ElementsAre(FALSE));
  webview->on_window_shown(true);
  webview->on_window_shown(true);  // no change, nothing to tell
  webview->on_window_shown(false);
  EXPECT_THAT(m_engine.visible, ElementsAre(FALSE, TRUE, FALSE));
  webview->on_window_moved();
  EXPECT_EQ(m_engine.position_notices, 1);
}

TEST_F(WebView2WebViewTest, NewWindowsAndPermissionPromptsAreDenied) {
  RecordingDelegate delegate;
  auto webview = ready(delegate);
  auto window_args = fake::make<fake::NewWindowArgs>();
  m_engine.new_window_requested->Invoke(nullptr, window_args.get());
  // Handled with no new window supplied, the request opens nothing; left unhandled, WebView2 would
  // show a popup of its own.
  EXPECT_EQ(window_args->handled, TRUE);
  auto permission_args = fake::make<fake::PermissionArgs>();
  m_engine.permission_requested->Invoke(nullptr, permission_args.get());
  // With the default state the engine would ask the user instead.
  EXPECT_EQ(permission_args->state, COREWEBVIEW2_PERMISSION_STATE_DENY);
}

// The rules come with the web view: where they leave a question to the engine, the web view
// does not answer it, and adds no allowed origin of its own.
TEST_F(WebView2WebViewTest, RulesLeftToTheEngineAreLeftAlone) {
  RecordingDelegate delegate;
  shell::WebViewAttributes engine_rules = attributes();
  engine_rules.rules = shell::WebRules{};
  auto webview = create(delegate, engine_rules);
  settle();
  ASSERT_THAT(delegate.outcomes, ElementsAre("ready"));
  EXPECT_EQ(m_engine.builtin_error_page, TRUE);
  auto window_args = fake::make<fake::NewWindowArgs>();
  m_engine.new_window_requested->Invoke(nullptr, window_args.get());
  EXPECT_EQ(window_args->handled, FALSE);
  auto permission_args = fake::make<fake::PermissionArgs>();
  m_engine.permission_requested->Invoke(nullptr, permission_args.get());
  EXPECT_EQ(permission_args->state, COREWEBVIEW2_PERMISSION_STATE_DEFAULT);

  auto args = request(L"POST", L"http://ipc.localhost/open_mini_window", {}, "");
  ASSERT_EQ(delegate.requests.size(), 1u);
  shell::EndpointResponse response;
  response.headers.set("Tarnwick-Status", "ok");
  delegate.requests[0].respond(response);
  settle();
  ASSERT_TRUE(args->response);
  EXPECT_EQ(args->response->headers, L"Tarnwick-Status: ok");
}

TEST_F(WebView2WebViewTest, NavigationReportsMapToCommitsLoadsAndNetworkFailures) {
  RecordingDelegate delegate;
  auto webview = ready(delegate);
  // The three helpers play the stages of a navigation. The id passed to each decides which
  // navigation a report belongs to.
  auto start = [&](const wchar_t* uri, UINT64 id) {
    auto args = fake::make<fake::NavigationStartingArgs>(uri, id);
    m_engine.navigation_starting->Invoke(nullptr, args.get());
  };
  auto commit = [&](UINT64 id, BOOL error_page) {
    auto args = fake::make<fake::ContentLoadingArgs>(id, error_page);
    m_engine.content_loading->Invoke(nullptr, args.get());
  };
  auto complete = [&](UINT64 id, BOOL success, COREWEBVIEW2_WEB_ERROR_STATUS status) {
    auto args = fake::make<fake::NavigationCompletedArgs>(id, success, status);
    m_engine.navigation_completed->Invoke(nullptr, args.get());
  };
  m_engine.source = L"https://service.example/mini";
  start(L"https://service.example/old", 1);
  // The same id with a new address: the pair must end in a single commit, for the address
  // redirected to.
  start(L"https://service.example/mini", 1);  // a redirect of the same navigation
  commit(1, FALSE);
  complete(1, TRUE, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
  start(L"https://service.example/away", 2);
  // A cancelled navigation is no network failure, so nothing is reported for it.
  complete(2, FALSE, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);  // another took over
  start(L"https://service.example/down", 3);
  commit(3, TRUE);  // the engine's error page is no document of the service
  complete(3, FALSE, COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT);
  // A certificate error is no network failure to the shell either, which is why this address is
  // missing from the expected events.
  start(L"https://bad-cert.example/", 4);
  complete(4, FALSE, COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED);

  // Four navigations give three events: a commit and a load from the first, a network error from
  // the third, nothing from the second and fourth.
  EXPECT_THAT(delegate.events, ElementsAre("commit https://service.example/mini",
                                           "loaded https://service.example/mini",
                                           "network https://service.example/down"));
}

TEST_F(WebView2WebViewTest, EachKindOfProcessFailureReachesTheShellAsWhatItMeansForThePage) {
  struct Case {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED, {"gone engine gone"}},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED, {"gone crashed"}},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE, {"gone unresponsive"}},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED, {}},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED, {}},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_UTILITY_PROCESS_EXITED, {}},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_SANDBOX_HELPER_PROCESS_EXITED, {}},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    RecordingDelegate delegate;
    auto webview = ready(delegate);
    delegate.events.clear();
    ASSERT_TRUE(m_engine.process_failed);
    auto args = fake::make<fake::ProcessFailedArgs>(c.kind);
    EXPECT_EQ(m_engine.process_failed->Invoke(nullptr, args.get()), S_OK);
    EXPECT_EQ(delegate.events, c.events);
    // The backend itself neither reloads nor navigates: the shell decides.
    EXPECT_TRUE(std::find(m_engine.log.begin(), m_engine.log.end(), L"reload") ==
                m_engine.log.end());
  }
}

// When the browser process exits, every web view of its environment reports the engine gone; the
// shell makes them again, and the first new one starts a new environment (a new browser
// process) that the others then share. Reports of the old web views that come later do not
// throw the new environment away.
TEST_F(WebView2WebViewTest, AfterTheBrowserProcessExitedTheNextWebViewStartsANewEnvironment) {
  // A window: its delegate, its web view and the process-failure handler that web view set.
  struct Window {
    std::unique_ptr<RecordingDelegate> delegate = std::make_unique<RecordingDelegate>();
    std::unique_ptr<WebView2WebView> webview;
    ComRef<ICoreWebView2ProcessFailedEventHandler> process_failed;
  };
  auto open = [&] {
    Window window;
    window.webview = create(*window.delegate);
    settle();
    EXPECT_THAT(window.delegate->outcomes, ElementsAre("ready"));
    window.process_failed = m_engine.process_failed;
    return window;
  };
  Window main = open();
  Window mini = open();
  ASSERT_EQ(m_engine.environments_created, 1);

  // Each window hears the engine gone and, as the shell does, lets its web view go and makes a
  // new one; the mini window's report comes after the main window's new web view exists.
  auto exited =
      fake::make<fake::ProcessFailedArgs>(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
  for (Window* window : {&main, &mini}) {
    window->process_failed->Invoke(nullptr, exited.get());
    EXPECT_THAT(window->delegate->events, ElementsAre("gone engine gone"));
    window->webview.reset();
    *window = open();
    EXPECT_EQ(m_engine.environments_created, 2);
  }

  // A renderer's end leaves the environment alone.
  auto renderer =
      fake::make<fake::ProcessFailedArgs>(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  mini.process_failed->Invoke(nullptr, renderer.get());
  Window third = open();
  EXPECT_EQ(m_engine.environments_created, 2);
}

TEST_F(WebView2WebViewTest, ShownHtmlIsAboutBlankUntilTheNextDocument) {
  RecordingDelegate delegate;
  auto webview = ready(delegate);
  ASSERT_TRUE(webview->show_html("<p>offline</p>").ok());
  EXPECT_TRUE(m_engine.log.empty());  // started from the event loop, not inside the call
  settle();
  EXPECT_THAT(m_engine.log, ElementsAre(L"html"));
  // The engine reports shown HTML as a data: address, which the shell must not see; the commit
  // carries about:blank instead.
  auto starting = fake::make<fake::NavigationStartingArgs>(L"data:text/html,x", 5);
  m_engine.navigation_starting->Invoke(nullptr, starting.get());
  auto loading = fake::make<fake::ContentLoadingArgs>(5, FALSE);
  m_engine.content_loading->Invoke(nullptr, loading.get());
  EXPECT_THAT(delegate.events, ElementsAre("commit about:blank"));
  // The fake's source still answers the service address at this point, so about:blank has to come
  // from the layer's own record.
  EXPECT_EQ(webview->url(), "about:blank");

  // A navigation with another id ends the shown HTML, and url() gives a real address again once
  // its content loads.
  auto next = fake::make<fake::NavigationStartingArgs>(L"https://service.example/", 6);
  m_engine.navigation_starting->Invoke(nullptr, next.get());
  auto next_loading = fake::make<fake::ContentLoadingArgs>(6, FALSE);
  m_engine.content_loading->Invoke(nullptr, next_loading.get());
  EXPECT_EQ(webview->url(), "https://service.example/");
}

TEST_F(WebView2WebViewTest, ReloadKeysGoToTheShellOncePerPress) {
  RecordingDelegate delegate;
  auto webview = ready(delegate);
  auto press = fake::make<fake::KeyArgs>(VK_F5, FALSE);
  m_engine.accelerator_key_pressed->Invoke(nullptr, press.get());
  // The same key with its earlier state down, as a held key sends it: it must be handled, but not
  // reported again.
  auto repeat = fake::make<fake::KeyArgs>(VK_F5, TRUE);
  m_engine.accelerator_key_pressed->Invoke(nullptr, repeat.get());
  auto other = fake::make<fake::KeyArgs>('A', FALSE);
  m_engine.accelerator_key_pressed->Invoke(nullptr, other.get());
  EXPECT_THAT(delegate.events, ElementsAre("reload"));
  EXPECT_EQ(press->handled, TRUE);
  EXPECT_EQ(repeat->handled, TRUE);  // the engine reloads on its own otherwise
  // Keys that mean nothing to the layer stay unhandled, so the page still gets them.
  EXPECT_EQ(other->handled, FALSE);

  ASSERT_TRUE(webview->reload(false).ok());
  ASSERT_TRUE(webview->reload(true).ok());
  // A plain reload uses Reload(), while one that bypasses the cache goes through the DevTools
  // method. Both reach the engine inside the call, without settle().
  EXPECT_THAT(m_engine.log, ElementsAre(L"reload", L"devtools Page.reload"));
}

// A hidden top-level window with a menu bar's shortcuts bound, as a Win32Window holds them; its
// window procedure records the commands it receives.
class ShortcutWindow {
 public:
  explicit ShortcutWindow(const std::vector<shell::MenuItemAttributes>& menu) {
    static const ATOM kClass = [] {
      WNDCLASSEXW type{};
      type.cbSize = sizeof type;
      type.lpfnWndProc = &ShortcutWindow::procedure;
      type.hInstance = GetModuleHandleW(nullptr);
      type.lpszClassName = L"TarnwickShortcutTestWindow";
      return RegisterClassExW(&type);
    }();
    m_handle = CreateWindowExW(0, MAKEINTATOM(kClass), L"Shortcuts", WS_OVERLAPPEDWINDOW, 0, 0, 640,
                               480, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    auto table = AcceleratorTable::build(menu);
    EXPECT_TRUE(table) << table.error();
    if (table)
      m_table = std::move(*table);
    m_table.bind(m_handle);
    commands().clear();
  }
  ~ShortcutWindow() {
    AcceleratorTable::unbind(m_handle);
    DestroyWindow(m_handle);
  }
  ShortcutWindow(const ShortcutWindow&) = delete;
  ShortcutWindow& operator=(const ShortcutWindow&) = delete;

  HWND handle() const { return m_handle; }
  // The wParam of each WM_COMMAND received, in order.
  static std::vector<WPARAM>& commands() {
    static std::vector<WPARAM> received;
    return received;
  }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) {
      commands().push_back(wparam);
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  HWND m_handle = nullptr;
  AcceleratorTable m_table;
};

// The modifier keys the thread's keyboard state holds down (TranslateAcceleratorW and the
// reload keys read it); all up again when it goes.
class HeldModifiers {
 public:
  HeldModifiers(bool control, bool alt) {
    BYTE state[256] = {};
    for (int key : {VK_CONTROL, VK_LCONTROL})
      state[key] = control ? 0x80 : 0;
    for (int key : {VK_MENU, VK_LMENU})
      state[key] = alt ? 0x80 : 0;
    SetKeyboardState(state);
  }
  ~HeldModifiers() {
    BYTE state[256] = {};
    SetKeyboardState(state);
  }
  HeldModifiers(const HeldModifiers&) = delete;
  HeldModifiers& operator=(const HeldModifiers&) = delete;
};

// While the page has the keyboard, keys reach the program only through the engine's report: a
// press that is one of the window's menu shortcuts sends the window its menu command and is
// taken from the page; any other key stays the page's, and the reload keys stay the shell's.
TEST_F(WebView2WebViewTest, MenuShortcutsPressedInThePageReachTheirWindow) {
  auto shortcut = [](const char* id, const char* accelerator) {
    shell::MenuItemAttributes item = shell::MenuItemAttributes::plain(id, id);
    item.accelerator = accelerator;
    return item;
  };
  // Commands 1, 2 and 3, as the window's menu bar numbers them.
  ShortcutWindow window(
      {shortcut("quit", "Ctrl+Q"), shortcut("close", "Alt+X"), shortcut("refresh", "Ctrl+R")});
  ASSERT_NE(window.handle(), nullptr);
  RecordingDelegate delegate;
  auto webview = create(delegate, attributes(), window.handle());
  settle();
  ASSERT_THAT(delegate.outcomes, ElementsAre("ready"));

  constexpr INT kPressOfQ = 0x00100001;  // repeat count 1, scan code 0x10
  constexpr INT kPressOfX = 0x202D0001;  // scan code 0x2D, with Alt (the context bit)
  constexpr WPARAM kFromShortcut = 0x10000;
  struct Case {
    const char* name;
    bool control;
    bool alt;
    UINT key;
    COREWEBVIEW2_KEY_EVENT_KIND kind;
    INT lparam;
    std::vector<WPARAM> commands;
    BOOL handled;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"Ctrl+Q",
       true,
       false,
       'Q',
       COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN,
       kPressOfQ,
       {kFromShortcut | 1},
       TRUE,
       {}},
      {"Alt+X, a system key",
       false,
       true,
       'X',
       COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN,
       kPressOfX,
       {kFromShortcut | 2},
       TRUE,
       {}},
      {"Ctrl+W, no shortcut",
       true,
       false,
       'W',
       COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN,
       0x00110001,
       {},
       FALSE,
       {}},
      {"Q without Ctrl",
       false,
       false,
       'Q',
       COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN,
       kPressOfQ,
       {},
       FALSE,
       {}},
      {"Ctrl+Q let go",
       true,
       false,
       'Q',
       COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP,
       static_cast<INT>(0xC0100001),
       {},
       FALSE,
       {}},
      {"Ctrl+R, a reload key first",
       true,
       false,
       'R',
       COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN,
       0x00130001,
       {},
       TRUE,
       {"reload"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShortcutWindow::commands().clear();
    delegate.events.clear();
    HeldModifiers held(c.control, c.alt);
    auto press = fake::make<fake::KeyArgs>(c.key, FALSE, c.kind, c.lparam);
    EXPECT_EQ(m_engine.accelerator_key_pressed->Invoke(nullptr, press.get()), S_OK);
    EXPECT_EQ(ShortcutWindow::commands(), c.commands);
    EXPECT_EQ(press->handled, c.handled);
    EXPECT_EQ(delegate.events, c.events);
  }
}

}  // namespace
}  // namespace tarnwick::win32

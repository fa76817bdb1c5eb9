#include "platform/win32/webview2/webview2_webview.h"

#include <atomic>
#include <string_view>
#include <utility>

#include "platform/win32/support/error_text.h"
#include "platform/win32/support/wide_text.h"
#include "platform/win32/top_frame_guard.h"
#include "platform/win32/webview2/co_text.h"
#include "platform/win32/webview2/com_handler.h"
#include "platform/win32/webview2/resource_exchange.h"
#include "platform/win32/webview2_events.h"
#include "platform/win32/webview2_requests.h"
#include "platform/win32/win32_accelerators.h"
#include "platform/win32/win32_window.h"
#include "shell/web_exchange.h"

namespace tarnwick::win32 {
namespace {

// The translations name WebView2's error statuses by value; they are the header's.
static_assert(static_cast<int>(WebErrorStatus::kServerUnreachable) ==
              COREWEBVIEW2_WEB_ERROR_STATUS_SERVER_UNREACHABLE);
static_assert(static_cast<int>(WebErrorStatus::kCannotConnect) ==
              COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT);
static_assert(static_cast<int>(WebErrorStatus::kHostNameNotResolved) ==
              COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED);
static_assert(static_cast<int>(WebErrorStatus::kOperationCanceled) ==
              COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
static_assert(static_cast<int>(WebErrorStatus::kValidProxyAuthenticationRequired) ==
              COREWEBVIEW2_WEB_ERROR_STATUS_VALID_PROXY_AUTHENTICATION_REQUIRED);
static_assert(kVirtualKeyF5 == VK_F5);

// The address show_html's documents report: they have no address of their own.
constexpr char kBlankAddress[] = "about:blank";

// The step tells apart failures that share a code: for the controller the text begins "webview
// creation failed: controller: " and the system's text follows.
std::string creation_failure(std::string_view step, HRESULT result) {
  return "webview creation failed: " + std::string(step) + ": " + hresult_text(result);
}

bool key_is_down(int virtual_key) {
  // GetKeyState reports a held key in the high bit; the mask leaves out the low bit, which is the
  // toggle state.
  return (GetKeyState(virtual_key) & 0x8000) != 0;
}

// Subscribes the web view's handlers to the runtime's events, one after another until the
// runtime refuses one: that refusal is the outcome, and nothing after it is subscribed. Each
// handler runs only while the web view lives (`alive`). Main thread.
class EventSubscriber {
 public:
  explicit EventSubscriber(std::weak_ptr<int> alive) : m_alive(std::move(alive)) {}

  // Subscribes `handler` through `add`, the add_ member of `source` for one of its events;
  // `failure` names what a refusal loses, ahead of the runtime's result.
  template <const IID& kHandlerId, typename Source, typename Handler, typename Function>
  void follow(Source* source,
              HRESULT (STDMETHODCALLTYPE Source::*add)(Handler*, EventRegistrationToken*),
              Function handler, std::string_view failure) {
    if (!m_outcome)
      return;
    auto subscribed = make_handler<Handler, kHandlerId>(
        [alive = m_alive, handler = std::move(handler)](auto*... args) -> HRESULT {
          return alive.expired() ? S_OK : handler(args...);
        });
    EventRegistrationToken token{};
    if (const HRESULT result = (source->*add)(subscribed.get(), &token); FAILED(result))
      m_outcome = fail(std::string(failure) + ": " + hresult_text(result));
  }

  Result<void> outcome() { return std::move(m_outcome); }

 private:
  std::weak_ptr<int> m_alive;
  Result<void> m_outcome = success();
};

}  // namespace

std::unique_ptr<WebView2WebView> WebView2WebView::create(WebView2Context context,
                                                         Win32Window* window, HWND parent,
                                                         const shell::WebViewAttributes& attributes,
                                                         shell::WebViewDelegate& delegate,
                                                         EnvironmentSettings settings) {
  std::unique_ptr<WebView2WebView> webview(
      new WebView2WebView(std::move(context), window, parent, attributes, delegate));
  if (window != nullptr)
    window->set_content(webview.get());
  WebView2WebView* self = webview.get();
  self->m_context.environments.request(settings,
                                       [self, alive = std::weak_ptr<int>(self->m_alive)](
                                           HRESULT result, ICoreWebView2Environment* environment) {
                                         if (!alive.expired())
                                           self->environment_ready(result, environment);
                                       });
  return webview;
}

WebView2WebView::WebView2WebView(WebView2Context context, Win32Window* window, HWND parent,
                                 const shell::WebViewAttributes& attributes,
                                 shell::WebViewDelegate& delegate)
    : m_context(std::move(context)),
      m_window(window),
      m_parent(parent),
      m_delegate(delegate),
      m_first_url(attributes.url),
      m_protocols(attributes.custom_protocols.begin(), attributes.custom_protocols.end()),
      m_https_scheme(attributes.https_scheme),
      m_devtools(attributes.devtools),
      m_rules(attributes.rules),
      m_transparent(attributes.transparent),
      m_drag_drop(attributes.drag_drop_enabled),
      m_user_agent(attributes.user_agent) {
  for (const std::string& script : document_scripts(attributes.init_scripts))
    m_scripts.push_back(to_wide(script));
  if (m_parent != nullptr) {
    GetClientRect(m_parent, &m_bounds);
    m_shown = IsWindowVisible(m_parent) && !IsIconic(m_parent);
  }
}

WebView2WebView::~WebView2WebView() {
  m_alive.reset();
  if (m_window != nullptr)
    m_window->set_content(nullptr);
  // The runtime waits for every deferred request, and one let go without a response goes on
  // to the network: each is answered as a call to a web view that no longer exists.
  std::map<std::uint64_t, PendingRequest> pending = std::move(m_pending);
  m_pending.clear();
  for (auto& [id, request] : pending) {
    answer_request(request.args.get(), shell::failure_response(shell::kWebViewGoneText, m_rules));
    request.deferral->Complete();
  }
  if (m_controller)
    m_controller->Close();
}

// ---- creation -----------------------------------------------------------------------------

void WebView2WebView::environment_ready(HRESULT result, ICoreWebView2Environment* environment) {
  // Success with a null object counts as a failure and is reported as E_POINTER, so the message
  // still has a code to show. The controller and the web view are handled the same way.
  if (FAILED(result) || environment == nullptr) {
    creation_finished(fail(creation_failure("environment", FAILED(result) ? result : E_POINTER)));
    return;
  }
  // Kept for the whole life of the view, because answers to resource requests are made from the
  // environment.
  m_environment = ComRef<ICoreWebView2Environment>(environment);
  auto handler = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                              IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [this, alive = std::weak_ptr<int>(m_alive)](HRESULT done, ICoreWebView2Controller* made) {
        if (!alive.expired())
          controller_ready(done, made);
        return S_OK;
      });
  // The runtime holds its own reference to the handler while the creation is pending, so the local
  // one may go when this method returns.
  const HRESULT started = environment->CreateCoreWebView2Controller(m_parent, handler.get());
  if (FAILED(started))
    creation_finished(fail(creation_failure("controller", started)));
}

void WebView2WebView::controller_ready(HRESULT result, ICoreWebView2Controller* controller) {
  // When the creation has already ended, a controller that comes late is not kept.
  if (m_finished)
    return;
  if (FAILED(result) || controller == nullptr) {
    creation_finished(fail(creation_failure("controller", FAILED(result) ? result : E_POINTER)));
    return;
  }
  m_controller = ComRef<ICoreWebView2Controller>(controller);
  result = controller->get_CoreWebView2(m_webview.put());
  if (FAILED(result) || !m_webview) {
    creation_finished(fail(creation_failure("web view", FAILED(result) ? result : E_POINTER)));
    return;
  }
  // Settings, filters and handlers come before the scripts and the first navigation, so that the
  // first page's requests and messages already find them in place.
  if (auto configured = configure(); !configured) {
    creation_finished(fail("webview creation failed: " + configured.error()));
    return;
  }
  if (auto subscribed = subscribe(); !subscribed) {
    creation_finished(fail("webview creation failed: " + subscribed.error()));
    return;
  }
  // Only starts the chain: the completion of each script leads to the next, and the last one to
  // the first page.
  add_script(0);
}

Result<void> WebView2WebView::configure() {
  if (const HRESULT placed = m_controller->put_Bounds(m_bounds); FAILED(placed))
    return fail("cannot place the web view in its window: " + hresult_text(placed));
  if (const HRESULT shown = m_controller->put_IsVisible(m_shown ? TRUE : FALSE); FAILED(shown))
    return fail("cannot show or hide the web view: " + hresult_text(shown));
  if (m_transparent) {
    if (auto controller2 =
            m_controller.query<ICoreWebView2Controller2>(IID_ICoreWebView2Controller2)) {
      controller2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{0, 0, 0, 0});
    }
  }
  // Files dropped on the window reach the shell (the window's drop target) and the page stays:
  // the engine's own drop, which would open the file in place of the page, is off where the
  // runtime offers the switch.
  if (m_drag_drop) {
    if (auto controller4 =
            m_controller.query<ICoreWebView2Controller4>(IID_ICoreWebView2Controller4)) {
      if (const HRESULT set = controller4->put_AllowExternalDrop(FALSE); FAILED(set))
        return fail("cannot turn off the engine's own file drops: " + hresult_text(set));
    }
  }
  // Each setting is a rule the pages depend on: one that does not take fails the creation.
  ComRef<ICoreWebView2Settings> settings;
  const HRESULT read = m_webview->get_Settings(settings.put());
  if (FAILED(read) || !settings)
    return fail("cannot read the settings: " + hresult_text(FAILED(read) ? read : E_POINTER));
  const struct {
    const char* name;
    HRESULT result;
  } applied[] = {
      {"developer tools", settings->put_AreDevToolsEnabled(m_devtools ? TRUE : FALSE)},
      // As the rules say: off where the shell shows its offline page (on_network_error) and
      // wants no engine page first.
      {"the error page",
       settings->put_IsBuiltInErrorPageEnabled(m_rules.engine_error_page ? TRUE : FALSE)},
      // Pages reach the program through the bridge only.
      {"host objects", settings->put_AreHostObjectsAllowed(FALSE)},
      {"posted messages", settings->put_IsWebMessageEnabled(TRUE)},
  };
  for (const auto& setting : applied) {
    if (FAILED(setting.result))
      return fail(std::string("cannot set ") + setting.name + ": " + hresult_text(setting.result));
  }
  if (m_user_agent) {
    auto settings2 = settings.query<ICoreWebView2Settings2>(IID_ICoreWebView2Settings2);
    const HRESULT set =
        settings2 ? settings2->put_UserAgent(to_wide(*m_user_agent).c_str()) : E_NOINTERFACE;
    if (FAILED(set))
      return fail("cannot set the user agent: " + hresult_text(set));
  }
  for (const std::string& filter : protocol_request_filters(
           std::vector<std::string>(m_protocols.begin(), m_protocols.end()), m_https_scheme)) {
    const HRESULT result = m_webview->AddWebResourceRequestedFilter(
        to_wide(filter).c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    if (FAILED(result))
      return fail("cannot register " + filter + ": " + hresult_text(result));
  }
  return success();
}

Result<void> WebView2WebView::subscribe() {
  ICoreWebView2* webview = m_webview.get();
  EventSubscriber events(m_alive);
  events.follow<IID_ICoreWebView2WebResourceRequestedEventHandler>(
      webview, &ICoreWebView2::add_WebResourceRequested,
      [this](auto*, auto* args) { return resource_requested(args); },
      "cannot follow endpoint requests");
  events.follow<IID_ICoreWebView2WebMessageReceivedEventHandler>(
      webview, &ICoreWebView2::add_WebMessageReceived,
      [this](auto*, auto* args) { return message_received(args); },
      "cannot follow posted messages");
  events.follow<IID_ICoreWebView2NavigationStartingEventHandler>(
      webview, &ICoreWebView2::add_NavigationStarting,
      [this](auto*, auto* args) { return navigation_starting(args); }, "cannot follow navigations");
  events.follow<IID_ICoreWebView2ContentLoadingEventHandler>(
      webview, &ICoreWebView2::add_ContentLoading,
      [this](auto*, auto* args) { return content_loading(args); }, "cannot follow content loading");
  events.follow<IID_ICoreWebView2NavigationCompletedEventHandler>(
      webview, &ICoreWebView2::add_NavigationCompleted,
      [this](auto*, auto* args) { return navigation_completed(args); },
      "cannot follow finished navigations");
  // The page's process or the engine going away is the shell's to handle.
  events.follow<IID_ICoreWebView2ProcessFailedEventHandler>(
      webview, &ICoreWebView2::add_ProcessFailed,
      [this](auto*, auto* args) { return process_failed(args); },
      "cannot follow the web view's processes");
  // Pages open no windows of their own: links meant for a new window go through the link
  // service's page script to the default browser.
  events.follow<IID_ICoreWebView2NewWindowRequestedEventHandler>(
      webview, &ICoreWebView2::add_NewWindowRequested,
      [refuse = m_rules.refuse_new_windows](auto*, auto* args) {
        return refuse ? args->put_Handled(TRUE) : S_OK;
      },
      "cannot follow new window requests");
  // Camera, microphone, location, clipboard and the rest: the program grants pages none.
  events.follow<IID_ICoreWebView2PermissionRequestedEventHandler>(
      webview, &ICoreWebView2::add_PermissionRequested,
      [deny = m_rules.deny_permission_requests](auto*, auto* args) {
        return deny ? args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY) : S_OK;
      },
      "cannot follow permission requests");
  // The program writes nothing but the web view's data folder: downloads are cancelled.
  if (auto webview4 = m_webview.query<ICoreWebView2_4>(IID_ICoreWebView2_4)) {
    events.follow<IID_ICoreWebView2DownloadStartingEventHandler>(
        webview4.get(), &ICoreWebView2_4::add_DownloadStarting,
        [cancel = m_rules.cancel_downloads](auto*, auto* args) {
          if (!cancel)
            return S_OK;
          args->put_Handled(TRUE);
          return args->put_Cancel(TRUE);
        },
        "cannot follow downloads");
  }
  events.follow<IID_ICoreWebView2AcceleratorKeyPressedEventHandler>(
      m_controller.get(), &ICoreWebView2Controller::add_AcceleratorKeyPressed,
      [this](auto*, auto* args) { return accelerator_key_pressed(args); },
      "cannot follow accelerator keys");
  return events.outcome();
}

// Registers one script and goes on from its completion, so the scripts are added strictly in
// order, the window.ipc shim first. With three init scripts m_scripts has four entries: indexes 0
// to 3 add scripts, and index 4 loads the first page.
void WebView2WebView::add_script(std::size_t index) {
  if (index == m_scripts.size()) {
    // Every script is in place: only now the first page may load.
    const HRESULT result = m_webview->Navigate(to_wide(m_first_url).c_str());
    if (FAILED(result)) {
      creation_finished(fail(creation_failure("first page", result)));
      return;
    }
    // Success means that the first navigation was started. Whether the page loads is told later by
    // navigation_completed.
    creation_finished(success());
    return;
  }
  auto handler = make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                              IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      [this, index, alive = std::weak_ptr<int>(m_alive)](HRESULT result, LPCWSTR) {
        // After a reported end of the creation, a late completion must not carry the chain on to
        // the first navigation.
        if (alive.expired() || m_finished)
          return S_OK;
        if (FAILED(result)) {
          creation_finished(fail(creation_failure("page scripts", result)));
        } else {
          add_script(index + 1);
        }
        return S_OK;
      });
  const HRESULT started =
      m_webview->AddScriptToExecuteOnDocumentCreated(m_scripts[index].c_str(), handler.get());
  if (FAILED(started))
    creation_finished(fail(creation_failure("page scripts", started)));
}

// The endings of the creation, good or bad, meet here and the first one wins. m_finished changes
// at once, while m_ready and the delegate follow in the posted task.
void WebView2WebView::creation_finished(Result<void> outcome) {
  if (m_finished)
    return;
  m_finished = true;
  // Reported from the event loop, never from inside create() or a runtime call of ours.
  m_context.post([this, alive = std::weak_ptr<int>(m_alive), outcome = std::move(outcome)] {
    if (alive.expired())
      return;
    // Assigned first, so that m_ready already holds the outcome when the delegate's code runs.
    m_ready = outcome.ok();
    m_delegate.on_creation_finished(outcome);
  });
}

// ---- the endpoint -------------------------------------------------------------------------

namespace {

// The shell's one-shot answer to one request. The shell answers on the main thread (it hops
// there itself), so the answer is handed over at once. Whichever thread drops the last copy
// unanswered, the request gets the made-up failure on the main thread.
class RequestResponder {
 public:
  RequestResponder(WebView2Context& context, std::weak_ptr<int> alive,
                   std::function<void(std::optional<shell::EndpointResponse>)> finish)
      : m_post(context.post), m_alive(std::move(alive)), m_finish(std::move(finish)) {}
  RequestResponder(const RequestResponder&) = delete;
  RequestResponder& operator=(const RequestResponder&) = delete;
  ~RequestResponder() {
    if (!m_answered.exchange(true))
      hand_over(std::nullopt);
  }

  // Main thread.
  void answer(shell::EndpointResponse response) {
    if (!m_answered.exchange(true) && !m_alive.expired())
      m_finish(std::move(response));
  }

 private:
  void hand_over(std::optional<shell::EndpointResponse> response) {
    m_post([alive = m_alive, finish = m_finish, response = std::move(response)]() mutable {
      if (!alive.expired())
        finish(std::move(response));
    });
  }

  std::function<void(std::function<void()>)> m_post;
  std::weak_ptr<int> m_alive;
  std::function<void(std::optional<shell::EndpointResponse>)> m_finish;
  std::atomic<bool> m_answered{false};
};

}  // namespace

HRESULT WebView2WebView::resource_requested(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComRef<ICoreWebView2WebResourceRequest> request;
  if (const HRESULT read = args->get_Request(request.put()); FAILED(read) || !request) {
    answer_request(args, shell::failure_response("cannot read the request: " +
                                                     hresult_text(FAILED(read) ? read : E_POINTER),
                                                 m_rules));
    return S_OK;
  }
  LPWSTR uri = nullptr;
  request->get_Uri(&uri);
  const auto target = protocol_target(take_co_text(uri));
  auto answer_now = [&](const shell::EndpointResponse& response) {
    answer_request(args, response);
    return S_OK;
  };
  if (!target || m_protocols.count(target->protocol) == 0)
    return answer_now(shell::plain_response(404, "unknown protocol", m_rules));
  auto endpoint = read_resource_request(request.get());
  if (!endpoint)
    return answer_now(shell::plain_response(400, endpoint.error(), m_rules));

  ComRef<ICoreWebView2Deferral> deferral;
  const HRESULT deferred = args->GetDeferral(deferral.put());
  if (FAILED(deferred) || !deferral)
    return answer_now(
        shell::failure_response("cannot hold the request: " + hresult_text(deferred), m_rules));
  const std::uint64_t id = m_next_request++;
  m_pending.emplace(id, PendingRequest{ComRef<ICoreWebView2WebResourceRequestedEventArgs>(args),
                                       std::move(deferral)});
  auto responder = std::make_shared<RequestResponder>(
      m_context, m_alive, [this, id](std::optional<shell::EndpointResponse> response) {
        finish_request(id, std::move(response));
      });
  m_delegate.on_protocol_request(
      target->protocol, std::move(*endpoint),
      [responder](shell::EndpointResponse response) { responder->answer(std::move(response)); });
  return S_OK;
}

void WebView2WebView::finish_request(std::uint64_t id,
                                     std::optional<shell::EndpointResponse> response) {
  auto found = m_pending.find(id);
  if (found == m_pending.end())
    return;
  PendingRequest request = std::move(found->second);
  m_pending.erase(found);
  answer_request(
      request.args.get(),
      response ? std::move(*response) : shell::failure_response(shell::kUnansweredText, m_rules));
  request.deferral->Complete();
}

void WebView2WebView::answer_request(ICoreWebView2WebResourceRequestedEventArgs* args,
                                     shell::EndpointResponse response) {
  auto made =
      make_resource_response(m_environment.get(), shell::with_rules(std::move(response), m_rules));
  if (made) {
    args->put_Response(made->get());
    return;
  }
  // The page hears why its call failed: a small text response is built where the first was not
  // (a body too large for a stream, say). Only an environment that builds no response at all
  // leaves the request without one.
  if (auto failure = make_resource_response(m_environment.get(),
                                            shell::failure_response(made.error(), m_rules)))
    args->put_Response(failure->get());
}

// ---- messages, navigation, keys -----------------------------------------------------------

HRESULT WebView2WebView::message_received(ICoreWebView2WebMessageReceivedEventArgs* args) {
  LPWSTR text = nullptr;
  if (FAILED(args->TryGetWebMessageAsString(&text))) {
    CoTaskMemFree(text);
    return S_OK;  // not a text: no call message of ours
  }
  std::string message = take_co_text(text);
  // The document that posted the message, as the runtime saw it: the view may already show
  // another one.
  LPWSTR source = nullptr;
  const HRESULT result = args->get_Source(&source);
  std::string sender = take_co_text(source);
  if (FAILED(result))
    sender.clear();  // no sender: the shell refuses every call in it
  m_delegate.on_message_posted(std::move(message), std::move(sender));
  return S_OK;
}

HRESULT WebView2WebView::navigation_starting(ICoreWebView2NavigationStartingEventArgs* args) {
  UINT64 id = 0;
  args->get_NavigationId(&id);
  LPWSTR uri = nullptr;
  args->get_Uri(&uri);
  // Number and address are kept as a pair, so that navigation_address can tell whether the address
  // belongs to the navigation it is asked about.
  m_navigation_id = id;
  m_navigation_url = take_co_text(uri);
  // The first navigation to start after show_html's call is taken for its document. If that is
  // number 7, m_html_navigation becomes 7; a redirect that starts 7 again keeps it, and the start
  // of 8 clears it.
  if (m_html_requested) {
    m_html_requested = false;
    m_html_navigation = id;
  } else if (m_html_navigation != id) {
    m_html_navigation.reset();
  }
  return S_OK;
}

HRESULT WebView2WebView::content_loading(ICoreWebView2ContentLoadingEventArgs* args) {
  BOOL error_page = FALSE;
  args->get_IsErrorPage(&error_page);
  if (error_page)
    return S_OK;  // the engine's page for a failed load: no document of the service
  UINT64 id = 0;
  args->get_NavigationId(&id);
  // Changed only when new content begins to load, as until then the old document is on display and
  // url() must name it. An empty m_html_navigation equals no number, so ordinary pages give false.
  m_showing_html = m_html_navigation == id;
  m_delegate.on_document_committed(m_showing_html ? kBlankAddress : navigation_address(id));
  return S_OK;
}

HRESULT WebView2WebView::process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
  if (FAILED(args->get_ProcessFailedKind(&kind)))
    return S_OK;
  switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
      // The shell makes a new web view, which needs a new browser process: the environment
      // of this one is dead.
      m_context.environments.forget(m_environment.get());
      m_delegate.on_process_gone(shell::ProcessGoneReason::kEngineGone);
      break;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
      m_delegate.on_process_gone(shell::ProcessGoneReason::kCrashed);
      break;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
      m_delegate.on_process_gone(shell::ProcessGoneReason::kUnresponsive);
      break;
    default:
      // A subframe's renderer, the GPU process or a utility: the runtime carries on and the
      // page keeps running.
      break;
  }
  return S_OK;
}

HRESULT WebView2WebView::navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args) {
  BOOL succeeded = FALSE;
  args->get_IsSuccess(&succeeded);
  UINT64 id = 0;
  args->get_NavigationId(&id);
  // An answer with an HTTP error status is a page like any other.
  int http_status = 0;
  if (auto args2 = ComRef<ICoreWebView2NavigationCompletedEventArgs>(args)
                       .query<ICoreWebView2NavigationCompletedEventArgs2>(
                           IID_ICoreWebView2NavigationCompletedEventArgs2)) {
    // Where this interface is missing the status stays 0, and success alone decides below.
    args2->get_HttpStatusCode(&http_status);
  }
  // A 404 that comes with a page is not a success for the runtime, but its status is not 0, so it
  // counts as loaded. A connection that never got an answer leaves 0 and goes on to the error
  // check.
  if (succeeded || http_status != 0) {
    m_delegate.on_load_finished(url());
    return S_OK;
  }
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  args->get_WebErrorStatus(&status);
  // Reports the address that was asked for, since url() may name another document. A failure that
  // is_network_failure does not accept ends here without a report.
  if (is_network_failure(static_cast<int>(status)))
    m_delegate.on_network_error(navigation_address(id));
  return S_OK;
}

HRESULT WebView2WebView::accelerator_key_pressed(
    ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
  COREWEBVIEW2_KEY_EVENT_KIND kind = COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP;
  args->get_KeyEventKind(&kind);
  if (kind != COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN &&
      kind != COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN) {
    return S_OK;
  }
  UINT key = 0;
  args->get_VirtualKey(&key);
  const auto bypass_cache = reload_request_for_key(key, key_is_down(VK_CONTROL),
                                                   key_is_down(VK_SHIFT), key_is_down(VK_MENU));
  if (bypass_cache) {
    args->put_Handled(TRUE);  // the shell decides what reloading means, not the engine
    COREWEBVIEW2_PHYSICAL_KEY_STATUS status{};
    args->get_PhysicalKeyStatus(&status);
    if (!status.WasKeyDown)  // a held key repeats: one reload per press
      m_delegate.on_reload_requested(*bypass_cache);
    return S_OK;
  }
  // While the page has the keyboard the keys go to the engine, not through our event loop: the
  // window's menu shortcuts are offered here, as the loop offers the keys it sees.
  HWND root = m_parent != nullptr ? GetAncestor(m_parent, GA_ROOT) : nullptr;
  if (root == nullptr)
    return S_OK;
  INT lparam = 0;
  args->get_KeyEventLParam(&lparam);
  MSG message{};
  message.hwnd = root;
  message.message =
      kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN ? WM_SYSKEYDOWN : WM_KEYDOWN;
  message.wParam = key;
  message.lParam = static_cast<LPARAM>(static_cast<UINT>(lparam));
  message.time = static_cast<DWORD>(GetMessageTime());
  // The shortcut's command may end this web view: nothing of it is touched after this.
  if (translate_accelerator(message))
    args->put_Handled(TRUE);
  return S_OK;
}

// Prefers the address noted at the navigation's start. With number 8 noted, a late report for 7
// falls back to the address on display, as does an empty address.
std::string WebView2WebView::navigation_address(UINT64 navigation_id) const {
  if (m_navigation_id == navigation_id && !m_navigation_url.empty())
    return m_navigation_url;
  return url();
}

// ---- the seam -----------------------------------------------------------------------------

void WebView2WebView::evaluate_script(std::string script) {
  // A script that comes before the web view exists is dropped, not queued.
  if (!m_webview)
    return;
  m_webview->ExecuteScript(
      to_wide(script).c_str(),
      make_handler<ICoreWebView2ExecuteScriptCompletedHandler,
                   IID_ICoreWebView2ExecuteScriptCompletedHandler>([](HRESULT, LPCWSTR) {
        return S_OK;
      }).get());
}

// Tries three sources in order: the first address while there is no web view, the blank address
// while show_html's document is up, and otherwise the runtime's own answer.
std::string WebView2WebView::url() const {
  if (!m_webview)
    return m_first_url;
  if (m_showing_html)
    return kBlankAddress;
  LPWSTR source = nullptr;
  if (FAILED(m_webview->get_Source(&source))) {
    // CoTaskMemFree ignores null, so this is right whether or not the failed call wrote a pointer.
    CoTaskMemFree(source);
    return {};
  }
  return take_co_text(source);
}

Result<void> WebView2WebView::navigate(std::string url) {
  if (!m_webview)
    return fail("the web view is not ready");
  // Withdraws the mark of a show_html whose navigation has not started yet, so that this page is
  // not taken for its document.
  m_html_requested = false;
  const HRESULT result = m_webview->Navigate(to_wide(url).c_str());
  if (FAILED(result))
    return fail("cannot navigate to " + url + ": " + hresult_text(result));
  return success();
}

Result<void> WebView2WebView::reload(bool bypass_cache) {
  if (!m_webview)
    return fail("the web view is not ready");
  HRESULT result = S_OK;
  if (bypass_cache) {
    // WebView2 has no reload without the cache of its own; the DevTools protocol has.
    result = m_webview->CallDevToolsProtocolMethod(
        L"Page.reload", L"{\"ignoreCache\":true}",
        make_handler<ICoreWebView2CallDevToolsProtocolMethodCompletedHandler,
                     IID_ICoreWebView2CallDevToolsProtocolMethodCompletedHandler>([](HRESULT,
                                                                                     LPCWSTR) {
          return S_OK;
        }).get());
  } else {
    result = m_webview->Reload();
  }
  // Tells only whether the reload could be started; the load itself is reported through
  // navigation_completed.
  if (FAILED(result))
    return fail("cannot reload: " + hresult_text(result));
  return success();
}

Result<void> WebView2WebView::show_html(std::string html) {
  if (!m_webview)
    return fail("the web view is not ready");
  // Started from the event loop, not here: the shell may call this from inside the runtime's
  // report of a failed navigation.
  m_context.post([this, alive = std::weak_ptr<int>(m_alive), html = std::move(html)] {
    if (alive.expired())
      return;
    // Set before the call because navigation_starting uses the flag up. A failed call starts no
    // navigation, so the flag is taken back; left set, it would make the next ordinary page report
    // the blank address.
    m_html_requested = true;
    if (FAILED(m_webview->NavigateToString(to_wide(html).c_str())))
      m_html_requested = false;
  });
  // Success means that the task was posted, not that the document is showing.
  return success();
}

shell::PhysicalPosition WebView2WebView::position() const {
  return {m_bounds.left, m_bounds.top};
}

shell::PhysicalSize WebView2WebView::size() const {
  const LONG width = m_bounds.right - m_bounds.left;
  const LONG height = m_bounds.bottom - m_bounds.top;
  // Clamped before the cast to unsigned: a width of -5 would otherwise become 4294967291.
  return {static_cast<std::uint32_t>(width > 0 ? width : 0),
          static_cast<std::uint32_t>(height > 0 ? height : 0)};
}

void WebView2WebView::on_client_resized(const RECT& client) {
  // Stored even without a controller, so that configure can apply the latest bounds when there is
  // one.
  m_bounds = client;
  if (m_controller)
    m_controller->put_Bounds(client);
}

void WebView2WebView::on_window_focused() {
  // Hands the keyboard focus on from the host window to the page, which does not get it by itself
  // when the window is focused.
  if (m_controller)
    m_controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebView2WebView::on_window_moved() {
  // The engine places its own windows (pop-ups, the IME's) from the parent's position.
  if (m_controller)
    m_controller->NotifyParentWindowPositionChanged();
}

void WebView2WebView::on_window_shown(bool shown) {
  // A web view nobody sees stops rendering and its pages learn they are hidden.
  if (shown == m_shown)
    return;
  m_shown = shown;
  if (m_controller)
    m_controller->put_IsVisible(shown ? TRUE : FALSE);
}

}  // namespace tarnwick::win32

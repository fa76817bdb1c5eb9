// A fake WebView2 engine for the web view layer's tests under Wine (where no runtime exists): COM
// objects behind the real interfaces of WebView2.h that record what the code under test asks of
// them, and let a test play the runtime's part (complete a creation, raise an event). Runtime
// callbacks wait in a queue until the test runs them, as the real runtime calls back later from
// the message loop. Test thread only.
#pragma once

#include <WebView2.h>
#include <objbase.h>
#include <shlwapi.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/support/com_ref.h"
#include "unit/platform/win32/webview2/not_implemented.h"

namespace tarnwick::win32::fake {

// IUnknown for a fake of interface `kId` built on `Base` (a NotImplemented* class). Created with
// `new`, held through ComRef; gone with its last reference.
template <typename Base, const IID& kId>
struct Com : Base {
  // Answers for IUnknown and the one interface kId. A query for any other interface, a later
  // revision of the same one included, gets E_NOINTERFACE and a null pointer.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, kId)) {
      *object = static_cast<Base*>(this);
      // By COM's rule the pointer handed out carries a reference of its own, which the caller
      // releases.
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the object, and its counter with it, may be gone before
    // the return.
    const ULONG left = --references;
    if (left == 0)
      delete this;
    return left;
  }
  // Release() deletes through this class, so the destructor must be virtual for the strings and
  // references of the derived fakes to be freed.
  virtual ~Com() = default;
  // Starts at one, for whoever called new. Getters that store a new object straight into their out
  // pointer pass on this reference and so need no AddRef.
  std::atomic<ULONG> references{1};
};

// A new fake, as the one reference the caller owns.
template <typename Fake, typename... Args>
ComRef<Fake> make(Args&&... args) {
  // The new object already counts one reference, so it is adopted; adding another would keep the
  // fake alive for good.
  return ComRef<Fake>::adopt(new Fake(std::forward<Args>(args)...));
}

// Gives out a string the way WebView2 getters do: in memory from CoTaskMemAlloc, which the
// receiver frees with CoTaskMemFree. The size includes the terminator, so "POST" takes 5
// characters, 10 bytes with Windows' two-byte wchar_t.
inline HRESULT copy_out(const std::wstring& text, LPWSTR* value) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  std::memcpy(*value, text.c_str(), bytes);
  return S_OK;
}

// Reads one text option through the getter passed as a member pointer, so that one function serves
// arguments, language and target version. Null options, a failed getter and a null text all come
// back as an empty string.
inline std::wstring read_options_text(
    ICoreWebView2EnvironmentOptions* options,
    HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*get)(LPWSTR*)) {
  LPWSTR text = nullptr;
  if (options == nullptr || FAILED((options->*get)(&text)) || text == nullptr)
    return {};
  // Copied before the free, since the getter's buffer belongs to this function and ends on the
  // next line.
  std::wstring copy = text;
  CoTaskMemFree(text);
  return copy;
}

// Everything the fakes record, and the runtime's pending callbacks.
struct Engine {
  std::deque<std::function<void()>> callbacks;  // the runtime's calls to come, in order
  // The environment creations asked for, with what they were asked with.
  int environments_created = 0;
  std::wstring browser_folder, data_folder, language, arguments, target_version;
  HRESULT environment_result = S_OK;
  int response_failures = 0;  // CreateWebResourceResponse calls to come that fail
  // In order: "filter <uri>", "script", "navigate <url>", "reload", "html", "devtools <method>".
  std::vector<std::wstring> log;
  std::vector<std::wstring> scripts;   // AddScriptToExecuteOnDocumentCreated, in order
  std::vector<std::wstring> executed;  // ExecuteScript
  std::vector<RECT> bounds;            // put_Bounds
  int focus_moves = 0;
  int position_notices = 0;   // NotifyParentWindowPositionChanged
  std::vector<BOOL> visible;  // put_IsVisible, in order
  int controllers_closed = 0;
  BOOL devtools = -1;
  // Whether the controller offers ICoreWebView2Controller4 (runtimes from 1.0.1185 on), and
  // what put_AllowExternalDrop was given, in order.
  bool offers_controller4 = true;
  std::vector<BOOL> external_drop;
  BOOL builtin_error_page = -1;
  std::wstring source = L"https://service.example/";  // what get_Source answers
  // The event handlers the code under test subscribed.
  ComRef<ICoreWebView2WebResourceRequestedEventHandler> resource_requested;
  ComRef<ICoreWebView2WebMessageReceivedEventHandler> message_received;
  ComRef<ICoreWebView2NavigationStartingEventHandler> navigation_starting;
  ComRef<ICoreWebView2ContentLoadingEventHandler> content_loading;
  ComRef<ICoreWebView2NavigationCompletedEventHandler> navigation_completed;
  ComRef<ICoreWebView2NewWindowRequestedEventHandler> new_window_requested;
  ComRef<ICoreWebView2PermissionRequestedEventHandler> permission_requested;
  ComRef<ICoreWebView2AcceleratorKeyPressedEventHandler> accelerator_key_pressed;
  ComRef<ICoreWebView2ProcessFailedEventHandler> process_failed;

  // The one call (by name: "get_Settings", "add_NavigationStarting", "put_Bounds"...) that fails
  // with `failing_result`; the others succeed.
  std::wstring failing_call;
  HRESULT failing_result = E_FAIL;
  HRESULT answer(std::wstring_view call) const {
    return call == failing_call ? failing_result : S_OK;
  }

  // Runs the runtime's pending callbacks (and those they queue). Returns how many ran.
  int run_callbacks() {
    int ran = 0;
    // The queue is checked again after each call, so a callback that queues another gets it run in
    // the same pass.
    while (!callbacks.empty()) {
      // Taken out and popped before the call, because the callback may push to this queue while it
      // runs.
      auto callback = std::move(callbacks.front());
      callbacks.pop_front();
      callback();
      ++ran;
    }
    return ran;
  }
};

// The engine the fake environment-creation function reports to.
inline Engine* g_engine = nullptr;

struct Settings : Com<NotImplementedSettings, IID_ICoreWebView2Settings> {
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) override {
    g_engine->devtools = enabled;
    return g_engine->answer(L"put_AreDevToolsEnabled");
  }
  HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) override {
    g_engine->builtin_error_page = enabled;
    return g_engine->answer(L"put_IsBuiltInErrorPageEnabled");
  }
  HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL) override {
    return g_engine->answer(L"put_AreHostObjectsAllowed");
  }
  HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL) override {
    return g_engine->answer(L"put_IsWebMessageEnabled");
  }
};

struct WebView : Com<NotImplementedWebView, IID_ICoreWebView2> {
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    *settings = nullptr;
    if (const HRESULT result = g_engine->answer(L"get_Settings"); FAILED(result))
      return result;
    *settings = new Settings();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override {
    return copy_out(g_engine->source, uri);
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    g_engine->log.push_back(std::wstring(L"navigate ") + uri);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR) override {
    g_engine->log.push_back(L"html");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reload() override {
    g_engine->log.push_back(L"reload");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
      LPCWSTR method, LPCWSTR, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) override {
    g_engine->log.push_back(std::wstring(L"devtools ") + method);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    g_engine->log.push_back(L"script");
    g_engine->scripts.push_back(script);
    ComRef<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> held(handler);
    g_engine->callbacks.push_back([held] { held->Invoke(S_OK, L"script-id"); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          ICoreWebView2ExecuteScriptCompletedHandler*) override {
    g_engine->executed.push_back(script);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT) override {
    g_engine->log.push_back(std::wstring(L"filter ") + uri);
    return S_OK;
  }
#define TARNWICK_FAKE_EVENT(Event, member)                                           \
  HRESULT STDMETHODCALLTYPE add_##Event(ICoreWebView2##Event##EventHandler* handler, \
                                        EventRegistrationToken* token) override {    \
    if (const HRESULT result = g_engine->answer(L"add_" #Event); FAILED(result))     \
      return result;                                                                 \
    g_engine->member = ComRef<ICoreWebView2##Event##EventHandler>(handler);          \
    token->value = 1;                                                                \
    return S_OK;                                                                     \
  }
  TARNWICK_FAKE_EVENT(WebResourceRequested, resource_requested)
  TARNWICK_FAKE_EVENT(WebMessageReceived, message_received)
  TARNWICK_FAKE_EVENT(NavigationStarting, navigation_starting)
  TARNWICK_FAKE_EVENT(ContentLoading, content_loading)
  TARNWICK_FAKE_EVENT(NavigationCompleted, navigation_completed)
  TARNWICK_FAKE_EVENT(NewWindowRequested, new_window_requested)
  TARNWICK_FAKE_EVENT(PermissionRequested, permission_requested)
  TARNWICK_FAKE_EVENT(ProcessFailed, process_failed)
#undef TARNWICK_FAKE_EVENT
};

struct Controller : Com<NotImplementedController4, IID_ICoreWebView2Controller> {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    const bool newer = IsEqualIID(id, IID_ICoreWebView2Controller2) ||
                       IsEqualIID(id, IID_ICoreWebView2Controller3) ||
                       IsEqualIID(id, IID_ICoreWebView2Controller4);
    if (newer && g_engine->offers_controller4) {
      *object = static_cast<ICoreWebView2Controller4*>(this);
      AddRef();
      return S_OK;
    }
    return Com::QueryInterface(id, object);
  }
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) override {
    g_engine->external_drop.push_back(value);
    return g_engine->answer(L"put_AllowExternalDrop");
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** webview) override {
    *webview = new WebView();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    g_engine->bounds.push_back(bounds);
    return g_engine->answer(L"put_Bounds");
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override {
    g_engine->visible.push_back(value);
    return g_engine->answer(L"put_IsVisible");
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    ++g_engine->position_notices;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override {
    ++g_engine->focus_moves;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    ++g_engine->controllers_closed;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                            EventRegistrationToken* token) override {
    if (const HRESULT result = g_engine->answer(L"add_AcceleratorKeyPressed"); FAILED(result))
      return result;
    g_engine->accelerator_key_pressed =
        ComRef<ICoreWebView2AcceleratorKeyPressedEventHandler>(handler);
    token->value = 1;
    return S_OK;
  }
};

// The response the code under test built, read back.
struct Response : Com<NotImplementedWebResourceResponse, IID_ICoreWebView2WebResourceResponse> {
  // These fields are filled by CreateWebResourceResponse and read by the tests directly, without
  // the COM getters.
  int status = 0;
  std::wstring reason;
  std::wstring headers;
  std::string body;
};

struct Environment : Com<NotImplementedEnvironment, IID_ICoreWebView2Environment> {
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    ComRef<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> held(handler);
    g_engine->callbacks.push_back([held] {
      auto controller = make<Controller>();
      held->Invoke(S_OK, controller.get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override {
    if (g_engine->response_failures > 0) {
      --g_engine->response_failures;
      *response = nullptr;
      return E_OUTOFMEMORY;
    }
    auto* made = new Response();
    made->status = status;
    made->reason = reason != nullptr ? reason : L"";
    made->headers = headers != nullptr ? headers : L"";
    char chunk[256];
    ULONG read = 0;
    while (content != nullptr && SUCCEEDED(content->Read(chunk, sizeof chunk, &read)) && read > 0)
      made->body.append(chunk, read);
    *response = made;
    return S_OK;
  }
};

// CreateCoreWebView2EnvironmentWithOptions as the fake runtime answers it.
inline HRESULT STDAPICALLTYPE create_environment(
    PCWSTR browser_folder, PCWSTR data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  Engine& engine = *g_engine;
  ++engine.environments_created;
  // A null folder gets a marker of its own, so that a test can tell it from an empty path.
  engine.browser_folder = browser_folder != nullptr ? browser_folder : L"<none>";
  engine.data_folder = data_folder != nullptr ? data_folder : L"<none>";
  // The options are read during the call, and no reference to them is kept for the callback.
  engine.arguments =
      read_options_text(options, &ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments);
  engine.language = read_options_text(options, &ICoreWebView2EnvironmentOptions::get_Language);
  engine.target_version = read_options_text(
      options, &ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion);
  ComRef<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> held(handler);
  // Copied now, so a test may change environment_result for the next creation without altering one
  // still in the queue.
  const HRESULT result = engine.environment_result;
  engine.callbacks.push_back([held, result] {
    // The failure goes to the handler with no environment, while the function itself has already
    // returned S_OK. The code under test must therefore handle errors in its callback.
    if (FAILED(result)) {
      held->Invoke(result, nullptr);
      return;
    }
    auto environment = make<Environment>();
    held->Invoke(S_OK, environment.get());
  });
  return S_OK;
}

// ---- requests and event arguments ---------------------------------------------------------

struct Deferral : Com<NotImplementedDeferral, IID_ICoreWebView2Deferral> {
  // Counts the calls, since the tests must tell a deferral completed once from one completed
  // twice.
  HRESULT STDMETHODCALLTYPE Complete() override {
    ++completed;
    return S_OK;
  }
  int completed = 0;
};

using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

// Walks its own copy of the headers, so it stays valid after the RequestHeaders it came from is
// gone.
struct HeaderIterator : Com<NotImplementedHttpHeadersCollectionIterator,
                            IID_ICoreWebView2HttpHeadersCollectionIterator> {
  explicit HeaderIterator(HeaderList list) : headers(std::move(list)) {}
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override {
    // Past the last header there is nothing to copy, and neither out pointer is written.
    if (at >= headers.size())
      return E_FAIL;
    copy_out(headers[at].first, name);
    return copy_out(headers[at].second, value);
  }
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has) override {
    *has = at < headers.size();
    return S_OK;
  }
  // Steps on and reports whether a header is there now. With two headers the first call gives TRUE
  // and the second FALSE; an empty list has no current header from the start.
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has) override {
    ++at;
    *has = at < headers.size();
    return S_OK;
  }
  HeaderList headers;
  std::size_t at = 0;
};

struct RequestHeaders : Com<NotImplementedHttpRequestHeaders, IID_ICoreWebView2HttpRequestHeaders> {
  explicit RequestHeaders(HeaderList list) : headers(std::move(list)) {}
  // Each call starts a new walk at the first header.
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) override {
    *out = new HeaderIterator(headers);
    return S_OK;
  }
  HeaderList headers;
};

// The request a test fills in through the public fields before it raises the event; the getters
// give copies of them.
struct Request : Com<NotImplementedWebResourceRequest, IID_ICoreWebView2WebResourceRequest> {
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return copy_out(uri, value); }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* value) override { return copy_out(method, value); }
  // SHCreateMemStream makes its own copy of the bytes, so each call yields an independent stream
  // read from the beginning.
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    // Like the runtime: no stream at all for a request without a body.
    *content = body.empty() ? nullptr
                            : SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()),
                                                static_cast<UINT>(body.size()));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** out) override {
    *out = new RequestHeaders(headers);
    return S_OK;
  }
  std::wstring uri;
  std::wstring method = L"POST";
  HeaderList headers;
  std::string body;
};

// The arguments of one intercepted request. A test keeps them after the event to see which
// response was set and whether the deferral was completed.
struct ResourceRequestedArgs : Com<NotImplementedWebResourceRequestedEventArgs,
                                   IID_ICoreWebView2WebResourceRequestedEventArgs> {
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** out) override {
    // The request stays owned by these arguments, so the caller's pointer needs a further
    // reference; without it the caller's release would free the object too early.
    request->AddRef();
    *out = request.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* value) override {
    // The cast holds because responses come from the fake environment, which creates nothing but
    // Response objects. Any other implementation passed here would break it.
    response = ComRef<Response>(static_cast<Response*>(value));
    // Counted apart from the response, so that a second answer shows even if it equals the first.
    ++responses_set;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    deferral->AddRef();
    *out = deferral.get();
    return S_OK;
  }
  ComRef<Request> request = make<Request>();
  ComRef<Deferral> deferral = make<Deferral>();
  ComRef<Response> response;
  int responses_set = 0;
};

struct MessageArgs
    : Com<NotImplementedWebMessageReceivedEventArgs, IID_ICoreWebView2WebMessageReceivedEventArgs> {
  MessageArgs(std::wstring from, std::wstring text)
      : source(std::move(from)), message(std::move(text)) {}
  // The sender's address is fixed for each message and independent of the engine's source, so a
  // test can make the two differ.
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override { return copy_out(source, value); }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override {
    return copy_out(message, value);
  }
  std::wstring source;
  std::wstring message;
};

// The id links the events of one navigation: a test gives the same value to its starting, loading
// and completed arguments.
struct NavigationStartingArgs
    : Com<NotImplementedNavigationStartingEventArgs, IID_ICoreWebView2NavigationStartingEventArgs> {
  NavigationStartingArgs(std::wstring address, UINT64 navigation)
      : uri(std::move(address)), id(navigation) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return copy_out(uri, value); }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override {
    *value = id;
    return S_OK;
  }
  std::wstring uri;
  UINT64 id;
};

struct ContentLoadingArgs
    : Com<NotImplementedContentLoadingEventArgs, IID_ICoreWebView2ContentLoadingEventArgs> {
  // An error page is announced by the same event as a real document, and only this flag tells them
  // apart.
  ContentLoadingArgs(UINT64 navigation, BOOL error) : id(navigation), error_page(error) {}
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override {
    *value = error_page;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override {
    *value = id;
    return S_OK;
  }
  UINT64 id;
  BOOL error_page;
};

struct ProcessFailedArgs
    : Com<NotImplementedProcessFailedEventArgs, IID_ICoreWebView2ProcessFailedEventArgs> {
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND failed) : kind(failed) {}
  HRESULT STDMETHODCALLTYPE
  get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) override {
    *value = kind;
    return S_OK;
  }
  COREWEBVIEW2_PROCESS_FAILED_KIND kind;
};

struct NavigationCompletedArgs : Com<NotImplementedNavigationCompletedEventArgs,
                                     IID_ICoreWebView2NavigationCompletedEventArgs> {
  // Success and status are set separately and not checked against each other, so a test must pass
  // a pair that fits.
  NavigationCompletedArgs(UINT64 navigation, BOOL success, COREWEBVIEW2_WEB_ERROR_STATUS error)
      : id(navigation), succeeded(success), status(error) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override {
    *value = succeeded;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override {
    *value = status;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override {
    *value = id;
    return S_OK;
  }
  UINT64 id;
  BOOL succeeded;
  COREWEBVIEW2_WEB_ERROR_STATUS status;
};

struct NewWindowArgs
    : Com<NotImplementedNewWindowRequestedEventArgs, IID_ICoreWebView2NewWindowRequestedEventArgs> {
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    handled = value;
    return S_OK;
  }
  // FALSE until the code under test sets it, which lets a test see that the request was taken
  // over.
  BOOL handled = FALSE;
};

struct PermissionArgs : Com<NotImplementedPermissionRequestedEventArgs,
                            IID_ICoreWebView2PermissionRequestedEventArgs> {
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE value) override {
    state = value;
    return S_OK;
  }
  // Starts at the default state, so a denial must come from the code under test.
  COREWEBVIEW2_PERMISSION_STATE state = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
};

struct KeyArgs : Com<NotImplementedAcceleratorKeyPressedEventArgs,
                     IID_ICoreWebView2AcceleratorKeyPressedEventArgs> {
  // `lparam` is the keyboard message's lParam as the engine reports it (repeat count, scan
  // code, the Alt context bit).
  KeyArgs(UINT key, BOOL repeated,
          COREWEBVIEW2_KEY_EVENT_KIND event = COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN, INT lparam = 1)
      : virtual_key(key), was_down(repeated), kind(event), key_lparam(lparam) {}
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* value) override {
    *value = kind;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* value) override {
    *value = virtual_key;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* value) override {
    *value = key_lparam;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* value) override {
    *value = COREWEBVIEW2_PHYSICAL_KEY_STATUS{};
    value->WasKeyDown = was_down;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    handled = value;
    return S_OK;
  }
  UINT virtual_key;
  BOOL was_down;
  COREWEBVIEW2_KEY_EVENT_KIND kind;
  INT key_lparam;
  BOOL handled = FALSE;
};

}  // namespace tarnwick::win32::fake

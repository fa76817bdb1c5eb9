// What passes between a web view and the shell besides the page itself: the requests a web view
// sends to its custom protocols and their answers, the replies to script messages, and the
// answers a backend makes up itself for a request the shell's answer cannot reach. The seam's
// own values (the bridge uses them as they are), with the rules a web view follows for what it
// answers and allows by itself; any thread may hold them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/http_headers.h"

namespace tarnwick::shell {

// What a web view does by itself with what a page or the engine asks for beyond showing the
// page: answers of a custom protocol, permission prompts, new windows, downloads, the engine's
// page for a failed load, remote control. Each default leaves the question to the engine; the
// shell decides them for every web view it makes (shell/web_rules.h), and a backend only
// carries the decision out.
struct WebRules {
  // Given as Access-Control-Allow-Origin to every answer of a custom protocol that names none
  // (the backend's own answers too), so that pages of other origins can read them; unset: each
  // answer goes as it is.
  std::optional<std::string> endpoint_allow_origin;
  // Camera, microphone, location, notifications, clipboard and the rest: refused without asking.
  bool deny_permission_requests = false;
  // A page's request for a new window (window.open, a link aimed at another window) gets none.
  bool refuse_new_windows = false;
  // A download is cancelled before anything is written.
  bool cancel_downloads = false;
  // Whether the engine shows its own page for a main-frame load that failed and that the shell
  // shows no page of its own for (WebViewDelegate::on_network_error); off: the view stays as
  // the failed load left it.
  bool engine_error_page = true;
  // Whether a test driver may attach to the engine from outside (WebView2's remote debugging
  // port, WebKit's automation).
  bool remote_automation = false;
  friend bool operator==(const WebRules&, const WebRules&) = default;
};

// One request to a custom protocol (the command endpoint), as the web view component hands it
// over.
struct EndpointRequest {
  std::string method;   // "POST", "OPTIONS", ...
  std::string path;     // percent-encoded, with its leading '/'
  HttpHeaders headers;  // every request header, the page's Origin included
  Bytes body;
};

// The answer to one endpoint request.
struct EndpointResponse {
  int status = 200;
  HttpHeaders headers;
  Bytes body;
};

// Sends the answer to one request. One-shot; may be called from any thread.
using EndpointResponder = std::function<void(EndpointResponse)>;

// Sends the reply to one script message sent for a reply (the text that settles the page's
// promise, or nullopt for no answer). The backend runs the page side; it must be run exactly
// once, from the main thread, and stay safe to run after its web view is gone (it then drops it).
using MessageReplySender = std::function<void(std::optional<std::string>)>;

// The name of the script message handler that answers each message, on a backend whose
// Platform::offers_message_replies(); the page scripts send small calls through it.
inline constexpr std::string_view kReplyMessageHandler = "tarnwickCall";

// The text of a request taken by a web view that is gone, or that reached no web view at all:
// the transport's own text for a call to a web view that no longer exists.
inline constexpr std::string_view kWebViewGoneText = "failed to acquire webview reference";
// The text of a request the shell let go without an answer.
inline constexpr std::string_view kUnansweredText = "the request was dropped unanswered";

// A text/plain answer with this status and text, readable as `rules` say (see with_rules).
EndpointResponse plain_response(int status, std::string_view text, const WebRules& rules);

// The made-up answer to a request that gets no answer of the shell's: status 500 with `text`,
// which the page's call is rejected with.
EndpointResponse failure_response(std::string_view text, const WebRules& rules);

// `response` with the rules' Access-Control-Allow-Origin when it names none.
EndpointResponse with_rules(EndpointResponse response, const WebRules& rules);

}  // namespace tarnwick::shell

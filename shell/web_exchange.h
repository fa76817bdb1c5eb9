// What passes between a web view and the shell for a request to one of its custom protocols,
// and the answers a backend makes up itself for a request the shell's answer cannot reach. Plain
// values and pure functions; any thread.
#pragma once

#include <string_view>

#include "bridge/endpoint.h"
#include "shell/platform.h"

namespace tarnwick::shell {

// The text of a request taken by a web view that is gone, or that reached no web view at all:
// the transport's own text for a call to a web view that no longer exists.
inline constexpr std::string_view kWebViewGoneText = "failed to acquire webview reference";
// The text of a request the shell let go without an answer.
inline constexpr std::string_view kUnansweredText = "the request was dropped unanswered";

// A text/plain answer with this status and text, readable as `rules` say (see with_rules).
bridge::EndpointResponse plain_response(int status, std::string_view text, const WebRules& rules);

// The made-up answer to a request that gets no answer of the shell's: status 500 with `text`,
// which the page's call is rejected with.
bridge::EndpointResponse failure_response(std::string_view text, const WebRules& rules);

// `response` with the rules' Access-Control-Allow-Origin when it names none.
bridge::EndpointResponse with_rules(bridge::EndpointResponse response, const WebRules& rules);

}  // namespace tarnwick::shell

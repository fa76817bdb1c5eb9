// Requests that a web view sends to its "ipc" custom protocol (the command endpoint) and the
// answers the host gives them. Plain values; any thread may hold them.
#pragma once

#include <functional>
#include <string>

#include "bridge/http_headers.h"
#include "bridge/page_call.h"

namespace tarnwick::bridge {

// One request to the command endpoint, as the web view component hands it over.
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

}  // namespace tarnwick::bridge

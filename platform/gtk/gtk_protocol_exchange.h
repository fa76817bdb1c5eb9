// Reads a custom-protocol request from WebKit into the seam's plain request value, and
// answers it from the seam's response value. Main thread only.
#pragma once

#include <string>

#include "shell/web_exchange.h"

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace tarnwick::gtk {

// Method, percent-encoded path (with its leading '/'), every header and the body.
shell::EndpointRequest read_protocol_request(WebKitURISchemeRequest* request);

// The path part of an absolute URL, as written (still percent-encoded); "/" when it has none.
std::string path_of_url(const std::string& url);

// Finishes `request` with the status, headers and body of `response`, as they are (the web
// view's rules are applied by the caller). Content-Type goes both in the header set (where the
// page reads it) and in the response's type.
void answer_protocol_request(WebKitURISchemeRequest* request,
                             const shell::EndpointResponse& response);

}  // namespace tarnwick::gtk

// Reads a custom-protocol request from WebKit into the bridge's plain request value, and
// answers it from the bridge's response value. Main thread only.
#pragma once

#include <string>

#include "bridge/endpoint.h"

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace tarnwick::gtk {

// Method, percent-encoded path (with its leading '/'), every header and the body.
bridge::EndpointRequest read_protocol_request(WebKitURISchemeRequest* request);

// The path part of an absolute URL, as written (still percent-encoded); "/" when it has none.
std::string path_of_url(const std::string& url);

// Finishes `request` with the status, headers and body of `response`. Content-Type goes both in
// the header set (where the page reads it) and in the response's type; a response without
// Access-Control-Allow-Origin gets "*", or a page of another origin could not read it.
void answer_protocol_request(WebKitURISchemeRequest* request,
                             const bridge::EndpointResponse& response);

// A text/plain answer, for requests that reach no web view.
bridge::EndpointResponse plain_response(int status, std::string text);

}  // namespace tarnwick::gtk

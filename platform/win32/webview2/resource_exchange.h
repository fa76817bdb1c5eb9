// Reads a WebView2 resource request into the seam's plain request value, and builds WebView2's
// response from the seam's response value. Main thread (WebView2's objects live there).
#pragma once

#include <WebView2.h>
#include <windows.h>

#include "base/result.h"
#include "platform/win32/support/com_ref.h"
#include "shell/web_exchange.h"

namespace tarnwick::win32 {

// Method, percent-encoded path (with its leading '/'), every header in order, and the body.
Result<shell::EndpointRequest> read_resource_request(ICoreWebView2WebResourceRequest* request);

// The response: status with its reason phrase, the headers as they are, and the body bytes as a
// memory stream.
Result<ComRef<ICoreWebView2WebResourceResponse>> make_resource_response(
    ICoreWebView2Environment* environment, const shell::EndpointResponse& response);

}  // namespace tarnwick::win32

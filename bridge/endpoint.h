// Requests that a web view sends to its "ipc" custom protocol (the command endpoint) and the
// answers the host gives them: the seam's values (shell/web_exchange.h), which the transport
// reads and writes as they are. Plain values; any thread may hold them.
#pragma once

#include "bridge/page_call.h"
#include "shell/web_exchange.h"

namespace tarnwick::bridge {

using shell::EndpointRequest;
using shell::EndpointResponder;
using shell::EndpointResponse;

}  // namespace tarnwick::bridge

// Turns a POST to the command endpoint into a PageCall, checking the parts in a fixed order and
// stopping at the first failure.
#pragma once

#include <string>

#include "base/result.h"
#include "bridge/endpoint.h"
#include "bridge/page_call.h"

namespace tarnwick::bridge {

// Fills every PageCall field but the window and web view labels. A Content-Type counts by its
// essence: "application/json; charset=utf-8" is JSON, parameters are ignored.
Result<PageCall> parse_endpoint_request(const EndpointRequest& request);

// The header-check texts, e.g. "missing Tarnwick-Key header".
std::string missing_header_text(std::string_view header);
std::string header_not_text_text(
    std::string_view header);  // "<header> header value must be a string"
std::string header_not_numeric_text(std::string_view header);  // "... must be a numeric string"

// Bytes as UTF-8 text, each ill-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace tarnwick::bridge

// The call message a page posts through the web view's message channel once the endpoint route
// has failed in its document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/http_headers.h"
#include "base/result.h"
#include "bridge/page_call.h"

namespace tarnwick::bridge {

// A read message. A plain value.
struct PostedMessage {
  std::string cmd;
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  Json payload;
  HttpHeaders headers;                       // options.headers
  bool custom_protocol_ipc_blocked = false;  // options.customProtocolIpcBlocked
  std::string invoke_key;
};

// Reads the JSON text. Fails with the JSON reader's message, a field's text, or
// "invalid header `<name>` `<value>`" for an options header that is not a valid header.
Result<PostedMessage> read_posted_message(std::string_view text);

// Whether a header name is an HTTP token and a value holds no control characters.
bool is_valid_header_name(std::string_view name);
bool is_valid_header_value(std::string_view value);

}  // namespace tarnwick::bridge

// The answer to a call sent as a script message with reply: the text that settles the page's
// promise for that message. Plain values and functions; any thread.
//
// The reply is a JSON text of a two-element array:
//   ["ok", <value>]      the call succeeded with this JSON value
//   ["error", <value>]   the call failed with this rejection value
//   ["fetch", <data id>] the call succeeded with raw bytes, queued under this data id for the
//                        page to fetch with the channel fetch command on the command endpoint
// No reply at all (nullopt) means the call gets no answer, as when its responder is dropped
// unrun on the other routes: the page leaves the call waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/web_exchange.h"

namespace tarnwick::bridge {

// Sends the reply to one message: the seam's value (shell/web_exchange.h).
using shell::MessageReplySender;

std::string ok_reply_text(std::string_view json_text);
std::string error_reply_text(std::string_view json_text);
std::string fetch_reply_text(std::uint32_t data_id);

}  // namespace tarnwick::bridge

// How a body (JSON text or raw bytes) reaches a callback on the page: inside the evaluated
// script when small, otherwise through the channel data queue and one fetch by the page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "bridge/bridge_host.h"
#include "bridge/channel_data_queue.h"

namespace tarnwick::bridge {

// JSON text of at most this many bytes travels inline.
inline constexpr std::size_t kDirectJsonLimit = 8191;
// Raw bytes travel inline when fewer than this many.
inline constexpr std::size_t kDirectRawLimit = 1024;

// Builds the statement that hands the page the value named by a JS expression. Called at most
// once per delivery, and only once the delivery can no longer fail.
using DeliveryStatement = std::function<std::string(std::string_view value_expression)>;

// Evaluates in the owner's document either the statement with the value inline, or a script
// that fetches the queued body and runs the statement with the response (logging a rejection
// with console.error). Fails, evaluating nothing, when the JSON text is not JSON or the queue is
// full. When the web view no longer shows the owner's document, nothing is queued (or what was
// just queued is taken back): the page it was meant for is gone.
Result<void> deliver_body(BridgeHost& host, ChannelDataQueue& queue, const BodyOwner& owner,
                          ChannelBody body, const DeliveryStatement& statement);

// The script that fetches data id `data_id` with the channel fetch command and then runs
// `then_statement`, in which the fetched value is named `response`.
std::string fetch_script(std::uint32_t data_id, std::string_view then_statement);

}  // namespace tarnwick::bridge

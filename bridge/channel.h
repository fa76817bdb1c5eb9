// A page channel: a callback registered by the page through which a command streams messages
// back to it. Pages pass one as the command argument "__CHANNEL__:<callback id>".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "base/result.h"
#include "bridge/bridge_host.h"
#include "bridge/channel_data_queue.h"
#include "bridge/page_call.h"
#include "bridge/service.h"

namespace tarnwick::bridge {

// The callback id of a channel reference: the prefix, an optional '+', and a decimal unsigned
// 32-bit number. Fails with "invalid channel value `<value>`, expected a string in the
// `__CHANNEL__:ID` format", or with a type error when the value is not a string.
Result<std::uint32_t> read_channel_reference(const Json& value);

// Share it through a std::shared_ptr: the end record reaches the page when the last handle
// goes. send() may be called from any thread; message indices are atomic.
class Channel {
 public:
  // Messages go to `owner`'s document only; once the web view shows another, they are dropped.
  Channel(std::uint32_t callback_id, BodyOwner owner, BridgeHost& host, ChannelDataQueue& queue);
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Sends one message: inline when small, otherwise through the data queue and a fetch. Fails
  // (and takes no index) when the queue is full.
  Result<void> send(ChannelBody body);
  Result<void> send_json(const Json& value);

  std::uint32_t callback_id() const { return m_callback_id; }
  const std::string& webview_label() const { return m_owner.webview_label; }

 private:
  const std::uint32_t m_callback_id;
  const BodyOwner m_owner;
  BridgeHost& m_host;
  ChannelDataQueue& m_queue;
  std::atomic<std::uint64_t> m_next_index{0};
};

// The channel named by a command's argument `key`, for the calling document; fails with the
// invalid-args text.
Result<std::shared_ptr<Channel>> read_channel_arg(const CommandCall& call, std::string_view key,
                                                  BridgeHost& host, ChannelDataQueue& queue);

}  // namespace tarnwick::bridge

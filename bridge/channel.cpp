#include "bridge/channel.h"

#include "base/json.h"
#include "bridge/arguments.h"
#include "bridge/body_delivery.h"
#include "bridge/decimal_id.h"
#include "bridge/page_api.h"
#include "bridge/script_escape.h"

namespace tarnwick::bridge {

Result<std::uint32_t> read_channel_reference(const Json& value) {
  if (!value.is_string()) {
    return fail("invalid type: " + std::string(json_kind_name(value)) + ", expected a string");
  }
  const auto& text = value.get_ref<const std::string&>();
  std::string_view view = text;
  // The prefix followed by something other than a decimal id falls through to the same failure as
  // a missing prefix.
  if (view.starts_with(page_api::kChannelReferencePrefix)) {
    if (auto id = parse_decimal_u32(view.substr(page_api::kChannelReferencePrefix.size()))) {
      return *id;
    }
  }
  return fail("invalid channel value `" + text + "`, expected a string in the `" +
              std::string(page_api::kChannelReferencePrefix) + "ID` format");
}

Channel::Channel(std::uint32_t callback_id, BodyOwner owner, BridgeHost& host,
                 ChannelDataQueue& queue)
    : m_callback_id(callback_id), m_owner(std::move(owner)), m_host(host), m_queue(queue) {}

Channel::~Channel() {
  // The count is one past the last index used: after three messages, numbered 0 to 2, the end
  // record carries index 3. A channel that sent nothing ends with index 0.
  const std::uint64_t count = m_next_index.load();
  m_host.evaluate_script(
      m_owner.webview_label, m_owner.document,
      run_callback_script(m_callback_id, "{ end: true, index: " + std::to_string(count) + " }"));
}

Result<void> Channel::send(ChannelBody body) {
  // The index is taken only once the message is sure to go out, so a refused message leaves
  // no gap in the indices the page waits for.
  return deliver_body(m_host, m_queue, m_owner, std::move(body), [this](std::string_view value) {
    const std::uint64_t index = m_next_index.fetch_add(1);
    return run_callback_script(m_callback_id, "{ message: " + std::string(value) +
                                                  ", index: " + std::to_string(index) + " }");
  });
}

Result<void> Channel::send_json(const Json& value) {
  return send(ChannelBody::json(dump_json(value)));
}

Result<std::shared_ptr<Channel>> read_channel_arg(const CommandCall& call, std::string_view key,
                                                  BridgeHost& host, ChannelDataQueue& queue) {
  auto id = read_arg<std::uint32_t>(call, key, read_channel_reference);
  if (!id)
    return id.take_error();
  return std::make_shared<Channel>(*id, BodyOwner{call.call.webview_label, call.call.document},
                                   host, queue);
}

}  // namespace tarnwick::bridge

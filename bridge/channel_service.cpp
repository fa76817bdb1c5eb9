#include "bridge/channel_service.h"

#include "bridge/decimal_id.h"
#include "bridge/page_api.h"

namespace tarnwick::bridge {

std::string_view ChannelService::name() const {
  return page_api::kChannelService;
}

bool ChannelService::handle(CommandCall& call) {
  if (call.command != page_api::kChannelFetchCommand)
    return false;
  std::optional<std::uint32_t> data_id;
  if (auto header = call.call.headers.get(page_api::kChannelDataIdHeader);
      header && is_visible_ascii(*header)) {
    data_id = parse_decimal_u32(*header);
  }
  if (!data_id) {
    call.responder.reject("missing channel id header");
    return true;
  }
  // Only the document the body was queued for gets it; to anyone else it does not exist.
  auto body = m_queue.take(*data_id, BodyOwner{call.call.webview_label, call.call.document});
  if (!body) {
    call.responder.reject("data not found");
    return true;
  }
  call.responder.respond(std::move(*body).to_outcome());
  return true;
}

}  // namespace tarnwick::bridge

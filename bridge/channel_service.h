// The "__channel__" service. Its one command, "fetch", hands a page the body queued under the
// data id named in the call's channel-id header, when the body was queued for the calling
// document. Pages may call it without a grant.
#pragma once

#include <string_view>

#include "bridge/channel_data_queue.h"
#include "bridge/service.h"

namespace tarnwick::bridge {

// handle() runs on the dispatching thread; the queue does its own locking.
class ChannelService : public Service {
 public:
  explicit ChannelService(ChannelDataQueue& queue) : m_queue(queue) {}
  std::string_view name() const override;
  bool handle(CommandCall& call) override;

 private:
  ChannelDataQueue& m_queue;
};

}  // namespace tarnwick::bridge

#include "shell/instance_request_inbox.h"

#include <utility>

namespace tarnwick::shell {

Result<void> InstanceRequestInbox::receive(std::function<void(InstanceRequest)> receiver) {
  std::vector<InstanceRequest> pending;
  {
    std::lock_guard lock(m_mutex);
    if (m_receiver)
      return fail("the claim already has a receiver");
    m_receiver = receiver;
    pending.swap(m_pending);
  }
  for (InstanceRequest request : pending)
    receiver(request);
  return success();
}

void InstanceRequestInbox::deliver(InstanceRequest request) {
  std::function<void(InstanceRequest)> receiver;
  {
    std::lock_guard lock(m_mutex);
    if (!m_receiver) {
      m_pending.push_back(request);
      return;
    }
    receiver = m_receiver;
  }
  receiver(request);
}

}  // namespace tarnwick::shell

// Where a one-copy claim keeps the requests of later starts until the shell takes them: the
// receiver the shell gives once, and the requests that came before it, in order. Shared by the
// backends' claims, which differ only in how a request arrives. Any thread.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "base/result.h"
#include "shell/platform.h"

namespace tarnwick::shell {

class InstanceRequestInbox {
 public:
  // Sets the receiver, once, and hands it the requests that came before, in order. Fails when
  // a receiver is already set.
  Result<void> receive(std::function<void(InstanceRequest)> receiver);
  // Hands `request` to the receiver, or keeps it for the receiver to come. The receiver runs
  // outside the inbox's lock.
  void deliver(InstanceRequest request);

 private:
  std::mutex m_mutex;  // guards both members
  std::function<void(InstanceRequest)> m_receiver;
  std::vector<InstanceRequest> m_pending;
};

}  // namespace tarnwick::shell

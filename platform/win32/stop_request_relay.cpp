#include "platform/win32/stop_request_relay.h"

#include <utility>

namespace tarnwick::win32 {

bool StopRequestRelay::attach(std::function<void()> receiver) {
  std::lock_guard lock(m_mutex);
  if (m_receiver || !receiver)
    return false;
  m_receiver = std::move(receiver);
  return true;
}

void StopRequestRelay::detach() {
  std::function<void()> gone;
  {
    // Waits for a forward() in progress: it holds the lock while it calls the receiver.
    std::lock_guard lock(m_mutex);
    gone = std::move(m_receiver);
    m_receiver = nullptr;
  }
}

bool StopRequestRelay::forward() {
  std::lock_guard lock(m_mutex);
  if (!m_receiver)
    return false;
  m_receiver();
  return true;
}

}  // namespace tarnwick::win32

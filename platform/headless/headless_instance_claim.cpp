#include "platform/headless/headless_instance_claim.h"

#include <mutex>
#include <vector>

namespace tarnwick::headless {
namespace {

class HeadlessInstanceClaim;

std::mutex g_mutex;  // guards g_holder and the holder's receiver and pending requests
HeadlessInstanceClaim* g_holder = nullptr;

// Any thread; its state is guarded by g_mutex.
class HeadlessInstanceClaim : public shell::InstanceClaim {
 public:
  ~HeadlessInstanceClaim() override {
    std::lock_guard lock(g_mutex);
    g_holder = nullptr;
  }

  Result<void> receive(std::function<void(shell::InstanceRequest)> receiver) override {
    std::vector<shell::InstanceRequest> pending;
    {
      std::lock_guard lock(g_mutex);
      if (m_receiver)
        return fail("the claim already has a receiver");
      m_receiver = receiver;
      pending.swap(m_pending);
    }
    for (shell::InstanceRequest request : pending)
      receiver(request);
    return success();
  }

  // Called with g_mutex held; returns the receiver to call after letting go of it.
  std::function<void(shell::InstanceRequest)> take(shell::InstanceRequest request) {
    if (!m_receiver)
      m_pending.push_back(request);
    return m_receiver;
  }

 private:
  std::function<void(shell::InstanceRequest)> m_receiver;
  std::vector<shell::InstanceRequest> m_pending;
};

}  // namespace

bool send_instance_request(shell::InstanceRequest request) {
  std::function<void(shell::InstanceRequest)> receiver;
  {
    std::lock_guard lock(g_mutex);
    if (g_holder == nullptr)
      return false;
    receiver = g_holder->take(request);
  }
  if (receiver)
    receiver(request);
  return true;
}

}  // namespace tarnwick::headless

namespace tarnwick::shell {

Result<std::unique_ptr<InstanceClaim>> claim_instance() {
  {
    std::lock_guard lock(headless::g_mutex);
    if (headless::g_holder == nullptr) {
      auto claim = std::make_unique<headless::HeadlessInstanceClaim>();
      headless::g_holder = claim.get();
      return std::unique_ptr<InstanceClaim>(std::move(claim));
    }
  }
  headless::send_instance_request(InstanceRequest::kShowMain);
  return std::unique_ptr<InstanceClaim>();
}

}  // namespace tarnwick::shell

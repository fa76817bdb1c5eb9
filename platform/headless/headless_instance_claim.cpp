#include "platform/headless/headless_instance_claim.h"

#include <mutex>
#include <utility>

#include "shell/instance_request_inbox.h"

namespace tarnwick::headless {
namespace {

class HeadlessInstanceClaim;

std::mutex g_mutex;  // guards g_holder
HeadlessInstanceClaim* g_holder = nullptr;

// Any thread; its state is guarded by g_mutex.
class HeadlessInstanceClaim : public shell::InstanceClaim {
 public:
  ~HeadlessInstanceClaim() override {
    std::lock_guard lock(g_mutex);
    g_holder = nullptr;
  }

  Result<void> receive(std::function<void(shell::InstanceRequest)> receiver) override {
    return m_inbox.receive(std::move(receiver));
  }

  shell::InstanceRequestInbox& inbox() { return m_inbox; }

 private:
  shell::InstanceRequestInbox m_inbox;
};

}  // namespace

bool send_instance_request(shell::InstanceRequest request) {
  // The holder stays while g_mutex is held; its receiver must not start or end a claim.
  std::lock_guard lock(g_mutex);
  if (g_holder == nullptr)
    return false;
  g_holder->inbox().deliver(request);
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

// A cap on toast deliveries that were started and have not finished. A page that asks for
// thousands of notifications at once must not fill the worker pool's queue (each delivery holds
// a worker for a while): past the cap, further toasts are dropped and counted, as if the system
// had refused them. Any thread; lock-free.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tarnwick::notifications {

class DeliveryLimit {
 public:
  explicit DeliveryLimit(std::size_t limit) : m_limit(limit) {}
  DeliveryLimit(const DeliveryLimit&) = delete;
  DeliveryLimit& operator=(const DeliveryLimit&) = delete;

  // Takes a place for one delivery; false, counting a drop, when all places are taken.
  bool try_acquire();
  // Gives back a place taken by try_acquire().
  void release();

  std::size_t limit() const { return m_limit; }
  std::size_t pending() const { return m_pending.load(); }
  std::uint64_t dropped() const { return m_dropped.load(); }

 private:
  const std::size_t m_limit;
  std::atomic<std::size_t> m_pending{0};
  std::atomic<std::uint64_t> m_dropped{0};
};

}  // namespace tarnwick::notifications

/*
 * Counts places with a compare-and-swap loop, so callers racing for the last place cannot push the
 * count past the limit.
 */
#include "services/notifications/delivery_limit.h"

namespace tarnwick::notifications {

bool DeliveryLimit::try_acquire() {
  std::size_t pending = m_pending.load();
  while (pending < m_limit) {
    // A failed exchange reloads `pending`, so the limit is tested again on the fresh count.
    if (m_pending.compare_exchange_weak(pending, pending + 1))
      return true;
  }
  m_dropped.fetch_add(1);
  return false;
}

void DeliveryLimit::release() {
  m_pending.fetch_sub(1);
}

}  // namespace tarnwick::notifications

/*
 * Counts bytes against a fixed capacity: reserve() adds to m_used, and give_back() subtracts the
 * same amount when the last copy of the lease goes, both under m_mutex.
 */
#include "shell/modules/image_budget.h"

#include <string>

namespace tarnwick::shell {

Result<std::shared_ptr<const void>> ImageBudget::reserve(std::uint64_t bytes) {
  {
    std::lock_guard lock(m_mutex);
    // m_used never passes m_capacity, so this subtraction cannot wrap, as m_used + bytes could;
    // with 100 allowed and 60 used, 40 fits and 41 fails.
    if (bytes > m_capacity - m_used) {
      return fail("the images held by pages take " + std::to_string(m_used) + " bytes; " +
                  std::to_string(bytes) + " more would pass the " + std::to_string(m_capacity) +
                  " allowed; release some with plugin:resources|close");
    }
    m_used += bytes;
  }
  // The lease holds a null pointer, so it tests as false even while it is in force; its deleter
  // runs all the same.
  std::shared_ptr<ImageBudget> self = shared_from_this();
  // The lease is only its deleter: dropping it gives the bytes back.
  return std::shared_ptr<const void>(nullptr,
                                     [self, bytes](const void*) { self->give_back(bytes); });
}

std::uint64_t ImageBudget::used() const {
  std::lock_guard lock(m_mutex);
  return m_used;
}

void ImageBudget::give_back(std::uint64_t bytes) {
  std::lock_guard lock(m_mutex);
  m_used -= bytes;
}

}  // namespace tarnwick::shell

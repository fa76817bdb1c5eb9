// The memory that the images pages hold take together, bounded so that pages cannot exhaust the
// program's memory by making images and never releasing them. Each image takes its pixel bytes
// from the budget for as long as it lives. Any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "base/result.h"

namespace tarnwick::shell {

// What all page images together may take: 512 MiB of pixels.
inline constexpr std::uint64_t kMaxHeldImageBytes = std::uint64_t{512} << 20;

class ImageBudget : public std::enable_shared_from_this<ImageBudget> {
 public:
  // Make it with std::make_shared: leases keep the budget alive.
  explicit ImageBudget(std::uint64_t capacity) : m_capacity(capacity) {}

  // Takes `bytes` from the budget until the returned lease goes; fails with "the images held by
  // pages take <used> bytes; <bytes> more would pass the <capacity> allowed; release some with
  // plugin:resources|close".
  Result<std::shared_ptr<const void>> reserve(std::uint64_t bytes);

  std::uint64_t used() const;

 private:
  void give_back(std::uint64_t bytes);

  const std::uint64_t m_capacity;
  mutable std::mutex m_mutex;
  std::uint64_t m_used = 0;
};

}  // namespace tarnwick::shell

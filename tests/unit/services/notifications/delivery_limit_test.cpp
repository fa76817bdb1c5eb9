/*
 * Checks the limit on pending deliveries: try_acquire takes a place or counts a drop, and release
 * gives a place back. The first test goes step by step; the second has eight threads share one
 * limit and compares its counters with their own.
 */
#include "services/notifications/delivery_limit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tarnwick::notifications {
namespace {

TEST(NotificationDeliveryLimit, RefusesPastTheLimitAndCountsEveryDrop) {
  DeliveryLimit limit(3);
  EXPECT_TRUE(limit.try_acquire());
  EXPECT_TRUE(limit.try_acquire());
  EXPECT_TRUE(limit.try_acquire());
  EXPECT_FALSE(limit.try_acquire());
  EXPECT_FALSE(limit.try_acquire());
  EXPECT_EQ(limit.pending(), 3u);
  EXPECT_EQ(limit.dropped(), 2u);
  limit.release();
  EXPECT_TRUE(limit.try_acquire());
  EXPECT_FALSE(limit.try_acquire());
  EXPECT_EQ(limit.dropped(), 3u);
}

TEST(NotificationDeliveryLimit, HoldsUnderContention) {
  DeliveryLimit limit(64);
  std::atomic<std::size_t> acquired{0};
  std::atomic<std::size_t> released{0};
  std::atomic<std::size_t> peak{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        if (!limit.try_acquire())
          continue;
        ++acquired;
        const std::size_t now = limit.pending();
        std::size_t seen = peak.load();
        // Raises the peak. A failed exchange loads the current value into seen, so the loop stops
        // once another thread has stored one as high.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        if (i % 3 != 0) {  // every third place stays taken
          limit.release();
          ++released;
        }
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_LE(peak.load(), 64u);
  EXPECT_EQ(limit.pending(), acquired.load() - released.load());
  // Each thread has 667 turns that keep their place, 5336 in all, against 64 places.
  EXPECT_EQ(limit.pending(), 64u);
  EXPECT_EQ(limit.dropped() + acquired.load(), 8u * 2000u);
}

}  // namespace
}  // namespace tarnwick::notifications

#include "services/notifications/toast_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tarnwick::notifications {
namespace {

ToastDescription toast(std::string title, std::string body = {}) {
  ToastDescription made;
  made.title = std::move(title);
  made.body = std::move(body);
  return made;
}

constexpr ToastQueue::Bound kRoomy{1000, 1 << 20};

// The titles of the toasts popped until `count` came out.
std::vector<std::string> pop_titles(ToastQueue& queue, std::size_t count) {
  std::vector<std::string> titles;
  for (std::size_t i = 0; i < count; ++i) {
    auto popped = queue.pop();
    if (!popped)
      break;
    titles.push_back(popped->title.value_or(""));
  }
  return titles;
}

TEST(ToastQueue, ToastsLeaveInTheOrderTheirPlacesWereTaken) {
  // Places are filled or given up out of order, as workers finish; the line keeps its order.
  struct Case {
    const char* what;
    std::vector<int> fill_order;  // place numbers; a negative number gives place -n-1 up
    std::vector<std::string> popped;
  };
  const std::vector<Case> cases = {
      {"in order", {0, 1, 2}, {"0", "1", "2"}},
      {"backwards", {2, 1, 0}, {"0", "1", "2"}},
      {"the front given up last", {1, 2, -1}, {"1", "2"}},
      {"a middle place given up", {0, -2, 2}, {"0", "2"}},
      {"every place given up but the last", {2, -2, -1}, {"2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToastQueue queue(kRoomy);
    std::vector<ToastQueue::Ticket> tickets;
    for (int i = 0; i < 3; ++i) {
      auto ticket = queue.reserve();
      ASSERT_TRUE(ticket) << ticket.error();
      tickets.push_back(*ticket);
    }
    for (int step : c.fill_order) {
      if (step < 0) {
        queue.cancel(tickets[-step - 1]);
      } else {
        ASSERT_TRUE(queue.fill(tickets[step], toast(std::to_string(step))));
      }
    }
    EXPECT_EQ(pop_titles(queue, c.popped.size()), c.popped);
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(queue.bytes(), 0u);
  }
}

TEST(ToastQueue, TheDeliveryWaitsForTheFrontPlaceToBeFilled) {
  ToastQueue queue(kRoomy);
  const ToastQueue::Ticket first = *queue.reserve();
  const ToastQueue::Ticket second = *queue.reserve();
  ASSERT_TRUE(queue.fill(second, toast("second")));
  std::vector<std::string> titles;
  std::thread delivery([&] { titles = pop_titles(queue, 2); });
  // The second toast is ready first; the delivery must not take it before the first.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(queue.fill(first, toast("first")));
  delivery.join();
  EXPECT_EQ(titles, (std::vector<std::string>{"first", "second"}));
}

TEST(ToastQueue, PastItsBoundTheQueueRefusesAndHasRoomAgainOnceToastsLeave) {
  const std::size_t one = ToastQueue::bytes_of(toast("t", std::string(100, 'b')));
  struct Case {
    const char* what;
    ToastQueue::Bound bound;
    std::size_t taken;  // places filled before the first refusal
    bool refused_by_reserve;
  };
  const std::vector<Case> cases = {
      {"by count", {3, 1 << 20}, 3, true},
      {"by bytes", {1000, 3 * one}, 3, false},
      {"by bytes, between two toasts", {1000, 3 * one + one / 2}, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToastQueue queue(c.bound);
    for (std::size_t i = 0; i < c.taken; ++i) {
      auto ticket = queue.reserve();
      ASSERT_TRUE(ticket);
      ASSERT_TRUE(queue.fill(*ticket, toast("t", std::string(100, 'b'))));
    }
    auto ticket = queue.reserve();
    if (c.refused_by_reserve) {
      ASSERT_FALSE(ticket);
      EXPECT_EQ(ticket.error(), ToastQueue::kFullText);
    } else {
      ASSERT_TRUE(ticket);
      auto filled = queue.fill(*ticket, toast("t", std::string(100, 'b')));
      ASSERT_FALSE(filled);
      EXPECT_EQ(filled.error(), ToastQueue::kFullText);
    }
    EXPECT_EQ(queue.size(), c.taken);
    ASSERT_TRUE(queue.pop());
    auto again = queue.reserve();
    ASSERT_TRUE(again) << again.error();
    EXPECT_TRUE(queue.fill(*again, toast("t", std::string(100, 'b'))));
  }
}

TEST(ToastQueue, AnEmptyQueueTakesOneToastOfAnySize) {
  ToastQueue queue({10, 1024});
  const std::string big(4096, 'x');
  ASSERT_TRUE(queue.fill(*queue.reserve(), toast("big", big)));
  auto second = queue.fill(*queue.reserve(), toast("small"));
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), ToastQueue::kFullText);
  auto popped = queue.pop();
  ASSERT_TRUE(popped);
  EXPECT_EQ(popped->body, big);
}

TEST(ToastQueue, ClosingWakesTheDeliveryDiscardsTheWaitingAndRefusesTheRest) {
  ToastQueue queue(kRoomy);
  const ToastQueue::Ticket reserved = *queue.reserve();
  ASSERT_TRUE(queue.fill(*queue.reserve(), toast("behind an unfilled place")));
  bool popped_nothing = false;
  std::thread delivery([&] { popped_nothing = !queue.pop().has_value(); });
  queue.close();
  delivery.join();
  EXPECT_TRUE(popped_nothing);
  EXPECT_EQ(queue.size(), 0u);
  EXPECT_EQ(queue.unfinished(), 0u);

  auto filled = queue.fill(reserved, toast("late"));
  ASSERT_FALSE(filled);
  EXPECT_EQ(filled.error(), ToastQueue::kClosedText);
  auto ticket = queue.reserve();
  ASSERT_FALSE(ticket);
  EXPECT_EQ(ticket.error(), ToastQueue::kClosedText);
  queue.cancel(reserved);
  EXPECT_FALSE(queue.pop());
  queue.close();
}

TEST(ToastQueue, TheToastInHandCountsUntilTheNextPop) {
  ToastQueue queue(kRoomy);
  ASSERT_TRUE(queue.fill(*queue.reserve(), toast("a")));
  ASSERT_TRUE(queue.fill(*queue.reserve(), toast("b")));
  EXPECT_EQ(queue.unfinished(), 2u);
  ASSERT_TRUE(queue.pop());
  EXPECT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue.unfinished(), 2u);
  ASSERT_TRUE(queue.pop());
  EXPECT_EQ(queue.unfinished(), 1u);
  std::thread delivery([&] { (void)queue.pop(); });
  while (queue.unfinished() != 0)
    std::this_thread::yield();
  queue.close();
  delivery.join();
}

TEST(ToastQueue, ManyWritersOneReaderNothingLostOrDoubled) {
  ToastQueue queue({100000, 64 << 20});
  constexpr int kWriters = 4;
  constexpr int kEach = 2000;
  // Places are taken in one order (as on the main thread) and filled by several threads.
  std::vector<ToastQueue::Ticket> tickets;
  for (int i = 0; i < kWriters * kEach; ++i)
    tickets.push_back(*queue.reserve());
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = w; i < kWriters * kEach; i += kWriters) {
        if (i % 7 == 3) {
          queue.cancel(tickets[i]);
        } else {
          (void)queue.fill(tickets[i], toast(std::to_string(i)));
        }
      }
    });
  }
  std::vector<std::string> expected;
  for (int i = 0; i < kWriters * kEach; ++i) {
    if (i % 7 != 3)
      expected.push_back(std::to_string(i));
  }
  const std::vector<std::string> titles = pop_titles(queue, expected.size());
  for (auto& writer : writers)
    writer.join();
  EXPECT_EQ(titles, expected);
  EXPECT_EQ(queue.size(), 0u);
}

}  // namespace
}  // namespace tarnwick::notifications

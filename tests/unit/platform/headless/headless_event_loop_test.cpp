#include "platform/headless/headless_event_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tarnwick::headless {
namespace {

TEST(HeadlessEventLoop, RunsReadyFirstThenTasksInOrderUntilExit) {
  HeadlessEventLoop loop;
  std::vector<std::string> order;
  loop.post([&] { order.push_back("posted before run"); });
  std::thread other([&] { loop.post([&] { order.push_back("from another thread"); }); });
  // Joining before the next post fixes this task's place in the queue; otherwise the expected
  // order would depend on thread timing.
  other.join();
  loop.post([&] {
    order.push_back("exit");
    loop.request_exit(7);
    loop.request_exit(9);  // the first request wins
  });
  // Already queued when the exit is requested, yet it must not run.
  loop.post([&] { order.push_back("after exit"); });

  const int code = loop.run([&] {
    order.push_back("ready");
    EXPECT_TRUE(loop.is_main_thread());
  });

  EXPECT_EQ(code, 7);
  EXPECT_EQ(order, (std::vector<std::string>{"ready", "posted before run", "from another thread",
                                             "exit"}));
  EXPECT_TRUE(loop.stopped());
}

TEST(HeadlessEventLoop, DestroysLeftoverAndLateTasksUnrun) {
  HeadlessEventLoop loop;
  auto leftover = std::make_shared<int>(0);
  // The task below becomes the only owner of the value, so the weak pointer expires exactly when
  // the loop destroys that task.
  std::weak_ptr<int> watch = leftover;
  loop.post([&] { loop.request_exit(0); });
  loop.post([leftover = std::move(leftover)] { ADD_FAILURE() << "ran after exit"; });
  EXPECT_EQ(loop.run(nullptr), 0);
  EXPECT_TRUE(watch.expired());

  auto late = std::make_shared<int>(0);
  watch = late;
  // A stopped loop refuses the task and also destroys it at once, which releases its captures.
  EXPECT_FALSE(loop.post([late = std::move(late)] {}));
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(loop.request_exit(3));
  EXPECT_EQ(loop.run_until_idle(), 0u);
}

TEST(HeadlessEventLoop, RunUntilIdleDrainsNestedTasksAndRunGivesUpWhenStalled) {
  HeadlessEventLoop loop;
  int ran = 0;
  loop.post([&] {
    ++ran;
    loop.post([&] { ++ran; });
  });
  // The count includes the task posted by the first task: 1 + 1 = 2. Draining does not stop the
  // loop, so run can still follow.
  EXPECT_EQ(loop.run_until_idle(), 2u);
  EXPECT_EQ(ran, 2);
  EXPECT_FALSE(loop.stopped());

  // Nothing below posts a task or requests an exit, so only this timeout can end the run.
  loop.set_stall_timeout(std::chrono::milliseconds(20));
  EXPECT_EQ(loop.run(nullptr), HeadlessEventLoop::kStalledExitCode);
}

TEST(HeadlessEventLoop, MainThreadIsTheRunningThread) {
  HeadlessEventLoop loop;
  EXPECT_TRUE(loop.is_main_thread());  // the building thread, until something runs the loop
  // Starts as true so that the false checked below must have come from the other thread.
  bool elsewhere = true;
  std::thread other([&] { elsewhere = loop.is_main_thread(); });
  other.join();
  EXPECT_FALSE(elsewhere);
}

// Delayed tasks wait for the test's clock: each joins the queue once due, the earliest first
// and in posted order among equals, behind what waits there already.
TEST(HeadlessEventLoop, DelayedTasksJoinTheQueueWhenTheClockReachesThem) {
  using std::chrono::milliseconds;
  HeadlessEventLoop loop;
  std::vector<std::string> order;
  ASSERT_TRUE(loop.post_after(milliseconds(300), [&] { order.push_back("300 ms"); }));
  ASSERT_TRUE(loop.post_after(milliseconds(100), [&] { order.push_back("100 ms, first"); }));
  ASSERT_TRUE(loop.post_after(milliseconds(100), [&] { order.push_back("100 ms, second"); }));
  ASSERT_TRUE(loop.post_after(milliseconds(0), [&] { order.push_back("no wait"); }));
  EXPECT_EQ(loop.delayed_count(), 4u);
  EXPECT_EQ(loop.run_until_idle(), 0u);  // none is due before the clock moves

  EXPECT_EQ(loop.advance_time(milliseconds(0)), 1u);
  loop.post([&] { order.push_back("posted"); });
  EXPECT_EQ(loop.advance_time(milliseconds(299)), 2u);
  EXPECT_EQ(loop.run_until_idle(), 4u);
  EXPECT_EQ(order,
            (std::vector<std::string>{"no wait", "posted", "100 ms, first", "100 ms, second"}));
  EXPECT_EQ(loop.now(), milliseconds(299));

  // A task's own delayed task counts from when it was asked for.
  ASSERT_TRUE(loop.post_after(milliseconds(1), [&] { order.push_back("1 ms after 299"); }));
  EXPECT_EQ(loop.advance_time(milliseconds(1)), 2u);
  EXPECT_EQ(loop.run_until_idle(), 2u);
  EXPECT_EQ(order.back(), "1 ms after 299");
  EXPECT_EQ(order[order.size() - 2], "300 ms");
  EXPECT_EQ(loop.delayed_count(), 0u);
}

// A delayed task not yet due when the loop stops is destroyed unrun, and one asked for later
// (or off the main thread) is refused and destroyed at once.
TEST(HeadlessEventLoop, DelayedTasksNotYetDueAreDestroyedUnrunAtTheStop) {
  using std::chrono::milliseconds;
  HeadlessEventLoop loop;
  auto pending = std::make_shared<int>(0);
  std::weak_ptr<int> watch = pending;
  ASSERT_TRUE(loop.post_after(milliseconds(10),
                              [pending = std::move(pending)] { ADD_FAILURE() << "ran"; }));

  auto elsewhere = std::make_shared<int>(0);
  std::weak_ptr<int> watch_elsewhere = elsewhere;
  bool refused_elsewhere = false;
  std::thread other([&] {
    refused_elsewhere = !loop.post_after(milliseconds(0), [elsewhere = std::move(elsewhere)] {});
  });
  other.join();
  EXPECT_TRUE(refused_elsewhere);
  EXPECT_TRUE(watch_elsewhere.expired());

  loop.post([&] { loop.request_exit(0); });
  EXPECT_EQ(loop.run(nullptr), 0);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(loop.delayed_count(), 0u);
  EXPECT_EQ(loop.advance_time(milliseconds(10)), 0u);  // its timer finds nothing

  auto late = std::make_shared<int>(0);
  watch = late;
  EXPECT_FALSE(loop.post_after(milliseconds(1), [late = std::move(late)] {}));
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace tarnwick::headless

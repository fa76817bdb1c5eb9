/*
 * Runs the loop on the test's own thread and uses a second thread only to post a task or to ask
 * which thread is the main one. Tasks write to captured local variables, which the checks read
 * after run or run_until_idle has returned. The tests settle the order of tasks, what happens to
 * tasks that never run, and how a run ends, by an exit request or by a stall.
 */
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

}  // namespace
}  // namespace tarnwick::headless

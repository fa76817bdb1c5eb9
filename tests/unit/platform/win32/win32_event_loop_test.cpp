// The win32 event loop under Wine: the shell's runner behind a real message loop, with a modal
// loop (a popup menu, a task dialog) played by a task that dispatches messages itself.
#include "platform/win32/win32_event_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "unit/platform/event_loop_cases.h"

namespace tarnwick::win32 {
namespace {

// Dispatches the thread's window messages as a modal loop does, until none is left. A quit
// request is left for the outer loop, as modal loops do.
void run_modal_loop() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

TEST(Win32EventLoop, TasksKeepTheirOrderThroughAModalLoop) {
  Win32EventLoop loop;
  ASSERT_TRUE(loop.initialise());
  std::vector<std::string> order;
  loop.post([&] {
    order.push_back("modal opens");
    loop.post([&] { order.push_back("posted while open"); });
    run_modal_loop();
    order.push_back("modal closes");
    loop.post([&] {
      order.push_back("exit");
      loop.request_exit(3);
    });
  });
  loop.post([&] { order.push_back("queued behind the modal task"); });

  EXPECT_EQ(loop.run([&] { order.push_back("ready"); }), 3);
  // Inside the modal loop the queue goes on in order: first what waited behind the modal task,
  // then what was posted meanwhile.
  EXPECT_EQ(order, (std::vector<std::string>{"ready", "modal opens", "queued behind the modal task",
                                             "posted while open", "modal closes", "exit"}));
}

TEST(Win32EventLoop, StopsAfterTheRunningTaskAndDropsTheRestUnrun) {
  Win32EventLoop loop;
  ASSERT_TRUE(loop.initialise());
  auto leftover = std::make_shared<int>(0);
  std::weak_ptr<int> watch = leftover;
  loop.post([&] {
    loop.request_exit(4);
    loop.request_exit(5);  // the first request wins
    run_modal_loop();      // the exit reaches a modal loop too, and nothing more runs in it
  });
  loop.post([leftover = std::move(leftover)] { ADD_FAILURE() << "ran after the exit request"; });
  EXPECT_EQ(loop.run(nullptr), 4);
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(loop.post([] { ADD_FAILURE() << "ran after the loop stopped"; }));
  EXPECT_FALSE(loop.request_exit(6));
}

// A delayed task comes through the window's timer.
TEST(Win32EventLoop, ADelayedTaskRunsFromItsTimerAndOneNotDueIsDroppedAtTheStop) {
  Win32EventLoop loop;
  ASSERT_TRUE(loop.initialise());
  event_loop_cases::delayed_task_runs_from_its_timer_and_one_not_due_is_dropped(loop);
}

}  // namespace
}  // namespace tarnwick::win32

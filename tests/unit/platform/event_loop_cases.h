// Cases that every backend's event loop must pass, run by each backend's own test with a loop
// it has made (and set up) itself.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace tarnwick::event_loop_cases {

// A delayed task comes through the toolkit's timer, after what was posted when it was asked
// for; one not yet due when the loop stops is destroyed unrun, and none is taken afterwards.
inline void delayed_task_runs_from_its_timer_and_one_not_due_is_dropped(shell::EventLoop& loop) {
  using std::chrono::hours;
  using std::chrono::milliseconds;
  std::vector<std::string> order;
  auto pending = std::make_shared<int>(0);
  std::weak_ptr<int> watch = pending;
  loop.post([&] {
    EXPECT_TRUE(loop.post_after(
        hours(1), [pending = std::move(pending)] { ADD_FAILURE() << "ran before it was due"; }));
    EXPECT_TRUE(loop.post_after(milliseconds(20), [&] {
      order.push_back("delayed");
      loop.request_exit(8);
    }));
    loop.post([&] { order.push_back("posted"); });
  });
  EXPECT_EQ(loop.run(nullptr), 8);
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "delayed"}));
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(loop.post_after(milliseconds(1), [] { ADD_FAILURE() << "ran after the stop"; }));
}

}  // namespace tarnwick::event_loop_cases

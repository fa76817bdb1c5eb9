// The gtk event loop's delayed tasks: the shell's runner behind a real GLib main loop, whose
// timeout sources hand the tasks back when they are due.
#include "platform/gtk/gtk_event_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick::gtk {
namespace {

// A delayed task comes through its timeout source, after what was posted when it was asked
// for; one not yet due when the loop stops is destroyed unrun.
TEST(GtkEventLoop, ADelayedTaskRunsFromItsTimerAndOneNotDueIsDroppedAtTheStop) {
  using std::chrono::hours;
  using std::chrono::milliseconds;
  GtkEventLoop loop;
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

}  // namespace
}  // namespace tarnwick::gtk

#include "shell/main_thread_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarnwick::shell {
namespace {

// A toolkit's loop in miniature: the runner's wake-ups are its messages, and it lets the runner
// run tasks once per message, as a backend does. A task may dispatch messages itself, as a
// modal loop (a popup menu, a task dialog) does.
class FakeToolkit {
 public:
  MainThreadRunner runner{[this] {
    std::lock_guard lock(m_mutex);
    ++m_messages;
  }};

  // Dispatches messages until none is left; returns whether the runner asked the loop to stop.
  // `yield` as for run_tasks().
  bool dispatch_messages(const std::function<bool()>& yield = nullptr) {
    while (take_message()) {
      if (runner.run_tasks(yield) == MainThreadRunner::Drained::kExiting)
        return true;
    }
    return false;
  }

  // What a backend's run() does around its loop.
  int run(const std::function<void()>& on_ready) {
    if (runner.start(on_ready))
      dispatch_messages();
    return runner.finish();
  }

 private:
  bool take_message() {
    std::lock_guard lock(m_mutex);
    if (m_messages == 0)
      return false;
    --m_messages;
    return true;
  }

  std::mutex m_mutex;
  int m_messages = 0;
};

TEST(MainThreadRunner, RunsReadyFirstThenTasksInPostedOrderFromAnyThread) {
  FakeToolkit toolkit;
  std::vector<std::string> order;
  toolkit.runner.post([&] { order.push_back("posted before run"); });
  std::thread other([&] { toolkit.runner.post([&] { order.push_back("from another thread"); }); });
  other.join();
  toolkit.runner.post([&] {
    order.push_back("first task");
    toolkit.runner.post([&] { order.push_back("posted by a task"); });
  });
  toolkit.runner.post([&] { order.push_back("last task"); });

  toolkit.run([&] {
    order.push_back("ready");
    toolkit.runner.post([&] { order.push_back("posted by ready"); });
  });
  EXPECT_EQ(order, (std::vector<std::string>{"ready", "posted before run", "from another thread",
                                             "first task", "last task", "posted by ready",
                                             "posted by a task"}));
}

TEST(MainThreadRunner, FirstExitWinsAndStopsAfterTheRunningTask) {
  FakeToolkit toolkit;
  std::vector<std::string> order;
  auto leftover = std::make_shared<int>(0);
  std::weak_ptr<int> watch = leftover;
  toolkit.runner.post([&] {
    order.push_back("exit");
    EXPECT_TRUE(toolkit.runner.request_exit(7));
    EXPECT_TRUE(toolkit.runner.request_exit(9));  // heard, but the first code stands
    order.push_back("the rest of the exiting task");
  });
  toolkit.runner.post(
      [&, leftover = std::move(leftover)] { order.push_back("queued behind the exit"); });

  EXPECT_EQ(toolkit.run(nullptr), 7);
  EXPECT_EQ(order, (std::vector<std::string>{"exit", "the rest of the exiting task"}));
  EXPECT_TRUE(watch.expired());  // destroyed unrun when the loop stopped
  EXPECT_TRUE(toolkit.runner.stopped());
}

TEST(MainThreadRunner, TakesNothingOnceStopped) {
  FakeToolkit toolkit;
  toolkit.runner.post([&] { toolkit.runner.request_exit(0); });
  EXPECT_EQ(toolkit.run(nullptr), 0);

  auto late = std::make_shared<int>(0);
  std::weak_ptr<int> watch = late;
  EXPECT_FALSE(toolkit.runner.post([late = std::move(late)] { ADD_FAILURE() << "ran late"; }));
  EXPECT_TRUE(watch.expired());  // destroyed unrun by post() itself
  EXPECT_FALSE(toolkit.runner.request_exit(3));
  EXPECT_EQ(toolkit.runner.run_until_idle(), 0u);
  EXPECT_EQ(toolkit.runner.exit_code(), 0);
  // A wake-up that arrives late, in a dialog shown after the loop ended, must not end that
  // dialog's loop too.
  EXPECT_EQ(toolkit.runner.run_tasks(), MainThreadRunner::Drained::kIdle);
}

TEST(MainThreadRunner, ExitAskedBeforeTheLoopRunsEndsItRightAfterReady) {
  FakeToolkit toolkit;
  toolkit.runner.post([] { ADD_FAILURE() << "ran after the exit request"; });
  toolkit.runner.request_exit(4);
  bool ready = false;
  EXPECT_EQ(toolkit.run([&] { ready = true; }), 4);
  EXPECT_TRUE(ready);
}

TEST(MainThreadRunner, ALeftoverTaskMayPostFromItsDestructor) {
  FakeToolkit toolkit;
  struct PostsWhenDestroyed {
    MainThreadRunner* runner;
    bool* refused;
    ~PostsWhenDestroyed() {
      *refused = !runner->post([] {});
    }
  };
  bool refused = false;
  auto guard = std::make_shared<PostsWhenDestroyed>(PostsWhenDestroyed{&toolkit.runner, &refused});
  toolkit.runner.post([guard = std::move(guard)] {});
  toolkit.runner.request_exit(0);
  EXPECT_EQ(toolkit.run(nullptr), 0);  // no deadlock: leftovers go outside the lock
  EXPECT_TRUE(refused);
}

// A task that opens a modal loop must not hold the queue, nor let later tasks overtake the ones
// already waiting behind it: inside the modal loop the queue goes on in order.
TEST(MainThreadRunner, ModalLoopRunsTheQueueInOrder) {
  FakeToolkit toolkit;
  std::vector<std::string> order;
  toolkit.runner.post([&] {
    order.push_back("modal opens");
    toolkit.runner.post([&] { order.push_back("posted while open"); });
    toolkit.dispatch_messages();  // the modal loop
    order.push_back("modal closes");
  });
  toolkit.runner.post([&] { order.push_back("queued behind 1"); });
  toolkit.runner.post([&] { order.push_back("queued behind 2"); });
  toolkit.runner.post([&] {
    order.push_back("exit");
    toolkit.runner.request_exit(0);
  });
  toolkit.runner.post([&] { order.push_back("after the exit"); });

  EXPECT_EQ(toolkit.run(nullptr), 0);
  EXPECT_EQ(order, (std::vector<std::string>{"modal opens", "queued behind 1", "queued behind 2",
                                             "exit", "modal closes"}));
}

TEST(MainThreadRunner, YieldingLeavesAWakeUpForTheRest) {
  FakeToolkit toolkit;
  std::vector<int> ran;
  for (int i = 0; i < 3; ++i)
    toolkit.runner.post([&ran, i] { ran.push_back(i); });
  ASSERT_TRUE(toolkit.runner.start(nullptr));
  // The toolkit has events of its own after every task: one task per turn, none left behind.
  toolkit.dispatch_messages([] { return true; });
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  toolkit.runner.finish();
}

TEST(MainThreadRunner, MainThreadIsNamedOnce) {
  MainThreadRunner runner(nullptr);
  EXPECT_TRUE(runner.is_main_thread());  // the building thread, until one is named
  std::thread other([&] {
    runner.bind_main_thread();
    EXPECT_TRUE(runner.is_main_thread());
  });
  other.join();
  EXPECT_FALSE(runner.is_main_thread());
  runner.bind_main_thread();  // a second naming changes nothing
  EXPECT_FALSE(runner.is_main_thread());
}

TEST(MainThreadRunner, RunUntilIdleDrivesTheQueueByHandWhateverTheExit) {
  MainThreadRunner runner(nullptr);
  int ran = 0;
  runner.post([&] {
    ++ran;
    runner.request_exit(2);
    runner.post([&] { ++ran; });
  });
  EXPECT_EQ(runner.run_until_idle(), 2u);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(runner.finish(), 2);
}

// The toolkit's timers in miniature: what the runner armed, for the test to fire.
struct FakeTimers {
  struct Armed {
    std::uint64_t id;
    std::chrono::milliseconds delay;
  };
  std::vector<Armed> armed;

  MainThreadRunner::ArmTimer arm() {
    return [this](std::uint64_t id, std::chrono::milliseconds delay) {
      armed.push_back({id, delay});
    };
  }
};

// A delayed task arms one timer with its delay and waits aside until that timer fires; it then
// joins the queue behind the tasks already waiting, and runs in order with them.
TEST(MainThreadRunner, ADelayedTaskJoinsTheQueueWhenItsTimerFires) {
  using std::chrono::milliseconds;
  FakeToolkit toolkit;
  FakeTimers timers;
  toolkit.runner.set_arm_timer(timers.arm());
  std::vector<std::string> order;
  ASSERT_TRUE(toolkit.runner.start(nullptr));
  ASSERT_TRUE(toolkit.runner.post_after(milliseconds(2000), [&] { order.push_back("2 s"); }));
  ASSERT_TRUE(toolkit.runner.post_after(milliseconds(-5), [&] { order.push_back("overdue"); }));
  ASSERT_EQ(timers.armed.size(), 2u);
  EXPECT_EQ(timers.armed[0].delay, milliseconds(2000));
  EXPECT_EQ(timers.armed[1].delay, milliseconds(0));  // a wait is never negative
  EXPECT_NE(timers.armed[0].id, timers.armed[1].id);
  EXPECT_EQ(toolkit.runner.delayed_count(), 2u);

  toolkit.runner.post([&] { order.push_back("posted"); });
  toolkit.dispatch_messages();
  EXPECT_EQ(order, (std::vector<std::string>{"posted"}));  // no timer fired yet

  toolkit.runner.post([&] { order.push_back("waiting when the timer fires"); });
  toolkit.runner.timer_fired(timers.armed[0].id);
  toolkit.runner.timer_fired(timers.armed[0].id);  // a second firing finds nothing
  toolkit.runner.timer_fired(12345);               // nor does a timer the runner never armed
  toolkit.dispatch_messages();
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "waiting when the timer fires", "2 s"}));
  EXPECT_EQ(toolkit.runner.delayed_count(), 1u);
  toolkit.runner.finish();
}

// Delayed tasks keep the runner's rules: refused without a timer, off the main thread and once
// stopped; those not yet due at the stop are destroyed unrun, outside the lock (a destructor
// may post, and is refused).
TEST(MainThreadRunner, ADelayedTaskIsRefusedOrDestroyedUnrunWhereNoTimerCanRunIt) {
  using std::chrono::milliseconds;
  struct Watched {
    std::weak_ptr<int> watch;
    std::function<void()> task(MainThreadRunner& runner, bool* refused) {
      auto token = std::make_shared<int>(0);
      watch = token;
      struct PostsWhenDestroyed {
        MainThreadRunner* runner;
        bool* refused;
        ~PostsWhenDestroyed() {
          *refused = !runner->post([] {});
        }
      };
      auto guard = std::make_shared<PostsWhenDestroyed>(PostsWhenDestroyed{&runner, refused});
      return [token = std::move(token), guard = std::move(guard)] { ADD_FAILURE() << "ran"; };
    }
  };
  FakeToolkit toolkit;
  bool refused = false;
  Watched without_timer;
  EXPECT_FALSE(
      toolkit.runner.post_after(milliseconds(1), without_timer.task(toolkit.runner, &refused)));
  EXPECT_TRUE(without_timer.watch.expired());

  FakeTimers timers;
  toolkit.runner.set_arm_timer(timers.arm());
  Watched elsewhere;
  bool refused_elsewhere = false;
  std::thread other([&] {
    refused_elsewhere =
        !toolkit.runner.post_after(milliseconds(1), elsewhere.task(toolkit.runner, &refused));
  });
  other.join();
  EXPECT_TRUE(refused_elsewhere);
  EXPECT_TRUE(elsewhere.watch.expired());
  EXPECT_TRUE(timers.armed.empty());

  Watched pending;
  refused = false;
  ASSERT_TRUE(toolkit.runner.post_after(milliseconds(1), pending.task(toolkit.runner, &refused)));
  toolkit.runner.post([&] { toolkit.runner.request_exit(5); });
  EXPECT_EQ(toolkit.run(nullptr), 5);  // no deadlock: the delayed task goes outside the lock
  EXPECT_TRUE(pending.watch.expired());
  EXPECT_TRUE(refused);
  EXPECT_EQ(toolkit.runner.delayed_count(), 0u);
  toolkit.runner.timer_fired(timers.armed.at(0).id);  // its timer, late, finds nothing

  Watched late;
  EXPECT_FALSE(toolkit.runner.post_after(milliseconds(1), late.task(toolkit.runner, &refused)));
  EXPECT_TRUE(late.watch.expired());
  EXPECT_EQ(timers.armed.size(), 1u);
}

}  // namespace
}  // namespace tarnwick::shell

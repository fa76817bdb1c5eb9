#include "shell/main_thread_runner.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tarnwick::shell

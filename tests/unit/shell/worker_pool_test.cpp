/*
 * Checks a pool of worker threads that runs posted tasks and is ended by join(), which waits for
 * queued work. After that, posting from outside is refused, while a task still running may add
 * more. The tasks write to locals by reference, so join() must return before those are read or go
 * out of scope.
 */
#include "shell/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace tarnwick::shell {
namespace {

TEST(WorkerPool, RunsTasksOffTheCallingThreadAndJoinWaitsForAll) {
  WorkerPool pool(3);
  const auto caller = std::this_thread::get_id();
  std::mutex mutex;
  std::set<std::thread::id> threads;
  std::atomic<int> done{0};
  for (int i = 0; i < 24; ++i) {
    ASSERT_TRUE(pool.post([&] {
      // The short sleep keeps a worker busy, giving the others a chance to take tasks.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      {
        // The set is shared by the workers and needs the lock; the counter is atomic and does not.
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      }
      ++done;
    }));
  }
  pool.join();
  EXPECT_EQ(done.load(), 24);
  EXPECT_FALSE(threads.count(caller));
  EXPECT_FALSE(pool.runs_on_worker());
}

TEST(WorkerPool, RefusesOutsideWorkAfterJoinButKeepsFollowUpWork) {
  WorkerPool pool(2);
  std::atomic<bool> follow_up_ran{false};
  std::atomic<bool> on_worker{false};
  ASSERT_TRUE(pool.post([&] {
    on_worker = pool.runs_on_worker();
    // The task sleeps 20 ms and the caller 5 ms, so join() normally starts while the task is still
    // running.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // join() has begun by now; a task of the pool may still queue work.
    pool.post([&] { follow_up_ran = true; });
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  pool.join();
  EXPECT_TRUE(on_worker.load());
  EXPECT_TRUE(follow_up_ran.load());
  EXPECT_FALSE(pool.post([] {}));
  pool.join();  // a second join is harmless
}

TEST(WorkerPool, SurvivesATaskThatThrows) {
  // With a single worker, the later task can run only if the exception did not end that thread.
  WorkerPool pool(1);
  std::atomic<bool> later_ran{false};
  pool.post([] { throw std::runtime_error("task broke"); });
  pool.post([&] { later_ran = true; });
  pool.join();
  EXPECT_TRUE(later_ran.load());
}

}  // namespace
}  // namespace tarnwick::shell

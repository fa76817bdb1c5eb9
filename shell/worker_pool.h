// The worker runtime: a few threads that run the commands declared asynchronous (and what they
// start, such as toast delivery) off the main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

namespace asio {
class thread_pool;
}

namespace tarnwick::shell {

// post() may be called from any thread, also from a task of the pool. join() is called once,
// from a thread outside the pool, at shutdown; the destructor joins if nobody did.
class WorkerPool {
 public:
  static constexpr std::size_t kDefaultThreads = 4;

  explicit WorkerPool(std::size_t thread_count = kDefaultThreads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues a task. Returns false, dropping the task, once join() has begun, unless the caller
  // is itself a task of the pool (join() waits for that follow-up work too). An exception that
  // escapes a task is caught and reported on standard error; the pool keeps running.
  bool post(std::function<void()> task);

  // Lets every queued task finish, then stops the threads. Later calls do nothing.
  void join();

  // Whether the caller is one of this pool's threads.
  bool runs_on_worker() const;

 private:
  std::unique_ptr<asio::thread_pool> m_pool;
  std::atomic<bool> m_closed{false};
  std::atomic<bool> m_joined{false};
};

}  // namespace tarnwick::shell

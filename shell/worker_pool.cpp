#include "shell/worker_pool.h"

#include <algorithm>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <cstdio>
#include <exception>

namespace tarnwick::shell {

// A count of 0 becomes 1, since a pool without threads would never run a task.
WorkerPool::WorkerPool(std::size_t thread_count)
    : m_pool(std::make_unique<asio::thread_pool>(std::max<std::size_t>(thread_count, 1))) {}

WorkerPool::~WorkerPool() {
  join();
}

bool WorkerPool::post(std::function<void()> task) {
  if (!task)
    return false;
  // Tasks of the pool may still queue follow-up work while join() waits for them.
  if (m_closed.load() && !runs_on_worker())
    return false;
  asio::post(*m_pool, [task = std::move(task)]() {
    try {
      task();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "worker task failed: %s\n", error.what());
    } catch (...) {
      std::fprintf(stderr, "worker task failed\n");
    }
  });
  return true;
}

void WorkerPool::join() {
  m_closed.store(true);
  if (m_joined.exchange(true))
    return;
  m_pool->join();
}

bool WorkerPool::runs_on_worker() const {
  return m_pool->get_executor().running_in_this_thread();
}

}  // namespace tarnwick::shell

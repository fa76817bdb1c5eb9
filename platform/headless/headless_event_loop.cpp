/*
 * Runs queued tasks one at a time, taking each under the mutex and calling it with the mutex
 * released, so a task may itself post or request an exit. run() ends on an exit request or a
 * stall, then discard_queue() stops the loop for good; run_until_idle() and run_when_ready() drain
 * the queue without stopping it.
 */
#include "platform/headless/headless_event_loop.h"

#include <utility>

namespace tarnwick::headless {

HeadlessEventLoop::HeadlessEventLoop() : m_main_thread(std::this_thread::get_id()) {}

int HeadlessEventLoop::run(std::function<void()> on_ready) {
  {
    std::lock_guard lock(m_mutex);
    // A stopped loop cannot be restarted: a second run() returns the recorded code and does not
    // call on_ready.
    if (m_stopped) return m_exit_code.value_or(0);
    m_main_thread = std::this_thread::get_id();
  }
  if (on_ready) on_ready();
  int code = kStalledExitCode;
  while (true) {
    {
      std::lock_guard lock(m_mutex);
      // Checked before each task, so an exit requested by one task leaves those queued behind it
      // unrun.
      if (m_exit_code) {
        code = *m_exit_code;
        break;
      }
    }
    auto task = take_task(m_stall_timeout);
    if (!task) {
      std::lock_guard lock(m_mutex);
      // take_task() also comes back empty when an exit request ends the wait, so a stall is
      // recorded just when no code is set.
      if (m_exit_code) {
        code = *m_exit_code;
      } else {
        m_exit_code = kStalledExitCode;
      }
      break;
    }
    (*task)();
  }
  discard_queue();
  return code;
}

bool HeadlessEventLoop::post(std::function<void()> task) {
  {
    std::lock_guard lock(m_mutex);
    if (!m_stopped) {
      m_tasks.push_back(std::move(task));
      m_wake.notify_all();
      return true;
    }
  }
  task = nullptr;  // destroyed unrun, outside the lock
  return false;
}

bool HeadlessEventLoop::request_exit(int exit_code) {
  std::lock_guard lock(m_mutex);
  if (m_stopped) return false;
  // The first request wins: codes 3 and then 5 make run() return 3.
  if (!m_exit_code) m_exit_code = exit_code;
  m_wake.notify_all();
  return true;
}

bool HeadlessEventLoop::is_main_thread() const {
  std::lock_guard lock(m_mutex);
  return std::this_thread::get_id() == m_main_thread;
}

void HeadlessEventLoop::set_stop_request_handler(std::function<void()> handler) {
  std::lock_guard lock(m_mutex);
  m_stop_request_handler = std::move(handler);
}

bool HeadlessEventLoop::deliver_stop_request() {
  std::function<void()> handler;
  {
    std::lock_guard lock(m_mutex);
    // Copied, so the handler stays set for later requests, and the lock is released before post()
    // takes the same mutex.
    handler = m_stop_request_handler;
  }
  if (!handler)
    return false;
  return post(std::move(handler));
}

std::size_t HeadlessEventLoop::run_until_idle() {
  {
    std::lock_guard lock(m_mutex);
    m_main_thread = std::this_thread::get_id();
  }
  std::size_t count = 0;
  // Passing no wait makes take_task() ignore a pending exit request, so the queue is still
  // drained. A task that keeps reposting itself keeps this loop going.
  while (auto task = take_task(std::nullopt)) {
    (*task)();
    ++count;
  }
  return count;
}

std::size_t HeadlessEventLoop::run_when_ready(std::chrono::milliseconds timeout) {
  {
    std::lock_guard lock(m_mutex);
    m_main_thread = std::this_thread::get_id();
  }
  auto first = take_task(timeout);
  if (!first) return 0;
  (*first)();
  return 1 + run_until_idle();
}

void HeadlessEventLoop::set_stall_timeout(std::chrono::milliseconds timeout) {
  std::lock_guard lock(m_mutex);
  m_stall_timeout = timeout;
}

bool HeadlessEventLoop::stopped() const {
  std::lock_guard lock(m_mutex);
  return m_stopped;
}

std::optional<int> HeadlessEventLoop::requested_exit_code() const {
  std::lock_guard lock(m_mutex);
  return m_exit_code;
}

std::optional<std::function<void()>> HeadlessEventLoop::take_task(
    std::optional<std::chrono::milliseconds> wait) {
  std::unique_lock lock(m_mutex);
  if (m_stopped) return std::nullopt;
  if (wait) {
    // The exit code is part of the condition so that request_exit() ends the wait early.
    m_wake.wait_for(lock, *wait, [this] { return !m_tasks.empty() || m_exit_code; });
  }
  if (m_tasks.empty()) return std::nullopt;
  if (wait && m_exit_code) return std::nullopt;
  auto task = std::move(m_tasks.front());
  m_tasks.pop_front();
  return task;
}

void HeadlessEventLoop::discard_queue() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    dropped.swap(m_tasks);
  }
  // Destroyed here, unrun and outside the lock, so their destructors may call post().
}

}  // namespace tarnwick::headless

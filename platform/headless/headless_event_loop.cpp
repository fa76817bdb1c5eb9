#include "platform/headless/headless_event_loop.h"

#include <utility>

namespace tarnwick::headless {

HeadlessEventLoop::HeadlessEventLoop()
    : m_runner([this] {
        std::lock_guard lock(m_mutex);
        m_woken = true;
        m_wake.notify_all();
      }) {
  m_runner.bind_main_thread();
  m_runner.set_arm_timer([this](std::uint64_t id, std::chrono::milliseconds delay) {
    m_timers.emplace(m_now + delay, id);
  });
}

int HeadlessEventLoop::run(std::function<void()> on_ready) {
  if (m_runner.start(on_ready)) {
    std::chrono::milliseconds stall_timeout;
    {
      std::lock_guard lock(m_mutex);
      stall_timeout = m_stall_timeout;
    }
    while (true) {
      if (!wait_for_wake(stall_timeout)) {
        m_runner.request_exit(kStalledExitCode);  // kept only when nothing asked before
        break;
      }
      if (m_runner.run_tasks() == shell::MainThreadRunner::Drained::kExiting)
        break;
    }
  }
  return m_runner.finish();
}

bool HeadlessEventLoop::post(std::function<void()> task) {
  return m_runner.post(std::move(task));
}

bool HeadlessEventLoop::post_after(std::chrono::milliseconds delay, std::function<void()> task) {
  return m_runner.post_after(delay, std::move(task));
}

std::size_t HeadlessEventLoop::advance_time(std::chrono::milliseconds step) {
  m_now += step;
  std::size_t joined = 0;
  while (!m_timers.empty() && m_timers.begin()->first <= m_now) {
    const std::uint64_t id = m_timers.begin()->second;
    m_timers.erase(m_timers.begin());
    if (m_runner.timer_fired(id))
      ++joined;
  }
  return joined;
}

std::size_t HeadlessEventLoop::delayed_count() const {
  return m_runner.delayed_count();
}

bool HeadlessEventLoop::request_exit(int exit_code) {
  return m_runner.request_exit(exit_code);
}

bool HeadlessEventLoop::is_main_thread() const {
  return m_runner.is_main_thread();
}

void HeadlessEventLoop::set_stop_request_handler(std::function<void()> handler) {
  std::lock_guard lock(m_mutex);
  m_stop_request_handler = std::move(handler);
}

bool HeadlessEventLoop::deliver_stop_request() {
  std::function<void()> handler;
  {
    std::lock_guard lock(m_mutex);
    handler = m_stop_request_handler;
  }
  if (!handler)
    return false;
  return m_runner.post(std::move(handler));
}

std::size_t HeadlessEventLoop::run_until_idle() {
  return m_runner.run_until_idle();
}

std::size_t HeadlessEventLoop::run_when_ready(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!m_runner.exit_code()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() < 0 || !wait_for_wake(left))
      return 0;
    // A wake-up may be left from tasks that already ran: wait on when it finds none.
    if (const std::size_t ran = m_runner.run_until_idle(); ran > 0)
      return ran;
  }
  return 0;
}

void HeadlessEventLoop::set_stall_timeout(std::chrono::milliseconds timeout) {
  std::lock_guard lock(m_mutex);
  m_stall_timeout = timeout;
}

bool HeadlessEventLoop::stopped() const {
  return m_runner.stopped();
}

std::optional<int> HeadlessEventLoop::requested_exit_code() const {
  return m_runner.exit_code();
}

bool HeadlessEventLoop::wait_for_wake(std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  if (!m_wake.wait_for(lock, timeout, [this] { return m_woken; }))
    return false;
  m_woken = false;
  return true;
}

}  // namespace tarnwick::headless

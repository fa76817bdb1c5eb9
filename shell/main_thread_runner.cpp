#include "shell/main_thread_runner.h"

#include <utility>

namespace tarnwick::shell {

MainThreadRunner::MainThreadRunner(std::function<void()> wake)
    : m_wake(std::move(wake)), m_main_thread(std::this_thread::get_id()) {}

void MainThreadRunner::bind_main_thread() {
  std::lock_guard lock(m_mutex);
  if (m_main_thread_bound)
    return;  // named once; the first naming stands
  m_main_thread = std::this_thread::get_id();
  m_main_thread_bound = true;
}

bool MainThreadRunner::is_main_thread() const {
  std::lock_guard lock(m_mutex);
  return std::this_thread::get_id() == m_main_thread;
}

bool MainThreadRunner::post(std::function<void()> task) {
  {
    std::lock_guard lock(m_mutex);
    if (!m_stopped) {
      m_tasks.push_back(std::move(task));
      if (!m_exit_code)
        wake_locked();
      return true;
    }
  }
  task = nullptr;  // destroyed unrun, outside the lock
  return false;
}

void MainThreadRunner::set_arm_timer(ArmTimer arm_timer) {
  m_arm_timer = std::move(arm_timer);
}

bool MainThreadRunner::post_after(std::chrono::milliseconds delay, std::function<void()> task) {
  std::uint64_t id = 0;
  {
    std::lock_guard lock(m_mutex);
    if (!m_stopped && m_arm_timer && std::this_thread::get_id() == m_main_thread) {
      id = m_next_timer_id++;
      m_delayed.emplace(id, std::move(task));
    }
  }
  if (id == 0) {
    task = nullptr;  // destroyed unrun, outside the lock
    return false;
  }
  m_arm_timer(
      id, delay < std::chrono::milliseconds::zero() ? std::chrono::milliseconds::zero() : delay);
  return true;
}

bool MainThreadRunner::timer_fired(std::uint64_t id) {
  std::function<void()> task;
  {
    std::lock_guard lock(m_mutex);
    auto found = m_delayed.find(id);
    if (found == m_delayed.end())
      return false;
    task = std::move(found->second);
    m_delayed.erase(found);
  }
  post(std::move(task));
  return true;
}

std::size_t MainThreadRunner::delayed_count() const {
  std::lock_guard lock(m_mutex);
  return m_delayed.size();
}

bool MainThreadRunner::request_exit(int exit_code) {
  std::lock_guard lock(m_mutex);
  if (m_stopped)
    return false;
  if (m_exit_code)
    return true;  // the first request wins
  m_exit_code = exit_code;
  // Always: the loop must hear of the exit even when a wake-up for tasks is on its way.
  m_wake_pending = true;
  if (m_wake)
    m_wake();
  return true;
}

bool MainThreadRunner::start(const std::function<void()>& on_ready) {
  {
    std::lock_guard lock(m_mutex);
    if (m_stopped)
      return false;
  }
  if (on_ready)
    on_ready();
  std::lock_guard lock(m_mutex);
  if (m_exit_code)
    return false;
  // Tasks posted before the loop ran may have woken a loop that was not there yet.
  m_wake_pending = false;
  if (!m_tasks.empty())
    wake_locked();
  return true;
}

MainThreadRunner::Drained MainThreadRunner::run_tasks(const std::function<bool()>& yield) {
  {
    std::lock_guard lock(m_mutex);
    m_wake_pending = false;
  }
  while (true) {
    auto task = take_next(/*ignore_exit=*/false);
    if (!task)
      break;
    (*task)();
    *task = nullptr;  // destroyed before the next one runs
    if (yield && yield())
      break;
  }
  std::lock_guard lock(m_mutex);
  // A late wake-up after the stop (in a dialog's loop shown after run()) asks nothing: the
  // toolkit's loop already ended, and quitting again would close that dialog.
  return m_exit_code && !m_stopped ? Drained::kExiting : Drained::kIdle;
}

std::size_t MainThreadRunner::run_until_idle() {
  {
    std::lock_guard lock(m_mutex);
    m_wake_pending = false;
  }
  std::size_t count = 0;
  while (auto task = take_next(/*ignore_exit=*/true)) {
    (*task)();
    ++count;
  }
  return count;
}

int MainThreadRunner::finish() {
  std::deque<std::function<void()>> dropped;
  std::map<std::uint64_t, std::function<void()>> dropped_delayed;
  int code = 0;
  {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    code = m_exit_code.value_or(0);
    dropped.swap(m_tasks);
    dropped_delayed.swap(m_delayed);
  }
  // Destroyed here, unrun and outside the lock, so their destructors may call post().
  dropped.clear();
  dropped_delayed.clear();
  return code;
}

std::optional<int> MainThreadRunner::exit_code() const {
  std::lock_guard lock(m_mutex);
  return m_exit_code;
}

bool MainThreadRunner::stopped() const {
  std::lock_guard lock(m_mutex);
  return m_stopped;
}

std::optional<std::function<void()>> MainThreadRunner::take_next(bool ignore_exit) {
  std::lock_guard lock(m_mutex);
  if (m_stopped || m_tasks.empty() || (m_exit_code && !ignore_exit))
    return std::nullopt;
  std::function<void()> task = std::move(m_tasks.front());
  m_tasks.pop_front();
  // The task may open a modal loop: a wake-up on its way lets that loop run the ones behind it.
  if (!m_tasks.empty() && !m_exit_code)
    wake_locked();
  return task;
}

void MainThreadRunner::wake_locked() {
  if (m_wake_pending)
    return;
  m_wake_pending = true;
  if (m_wake)
    m_wake();
}

}  // namespace tarnwick::shell

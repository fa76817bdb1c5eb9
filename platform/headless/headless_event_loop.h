// The headless backend's event loop: the shell's task runner (shell/main_thread_runner.h) on
// the thread that calls run() or run_until_idle(), woken through a condition variable. Tests
// drive it either way. Its clock for delayed tasks stands still until a test moves it
// (advance_time()), so a test says exactly when a delayed task is due.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "shell/main_thread_runner.h"
#include "shell/platform.h"

namespace tarnwick::headless {

// post(), request_exit() and is_main_thread() may be called from any thread; run(),
// run_until_idle() and run_when_ready() from the main thread: the thread that built the loop.
class HeadlessEventLoop : public shell::EventLoop {
 public:
  // What run() returns when no task and no exit request arrived within the stall timeout, so
  // that a test that forgets to stop the loop fails instead of hanging.
  static constexpr int kStalledExitCode = -1;

  HeadlessEventLoop();

  int run(std::function<void()> on_ready) override;
  bool post(std::function<void()> task) override;
  bool post_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  bool request_exit(int exit_code) override;
  bool is_main_thread() const override;
  void set_stop_request_handler(std::function<void()> handler) override;

  // The system asks the program to end, as a signal would: queues the stop-request handler as
  // a task. Any thread. Returns false when no handler is set or the loop has stopped.
  bool deliver_stop_request();

  // Runs queued tasks, and the tasks they queue, until the queue is empty; returns how many
  // ran. Does nothing once the loop has stopped.
  std::size_t run_until_idle();
  // Waits up to `timeout` for a task, as a blocked event loop does, then runs the tasks queued
  // by then as run_until_idle() does; returns how many ran (0 when none came in time).
  std::size_t run_when_ready(std::chrono::milliseconds timeout);
  // Moves the loop's clock on by `step`: the delayed tasks due by then join the queue, the
  // earliest first (posted order among equals), for run_until_idle() to run. Main thread.
  // Returns how many joined.
  std::size_t advance_time(std::chrono::milliseconds step);
  // The time the loop's clock shows, counted from its start. Main thread.
  std::chrono::milliseconds now() const { return m_now; }
  // Delayed tasks not yet due. Any thread.
  std::size_t delayed_count() const;
  // How long run() waits for work before it gives up with kStalledExitCode.
  void set_stall_timeout(std::chrono::milliseconds timeout);
  // Whether run() has finished; the loop then takes no more tasks.
  bool stopped() const;
  // The code of the first exit request, if any.
  std::optional<int> requested_exit_code() const;

 private:
  // Waits up to `timeout` for a wake-up from the runner and consumes it; false when none came.
  bool wait_for_wake(std::chrono::milliseconds timeout);

  mutable std::mutex m_mutex;  // guards the three below; taken inside the runner's lock
  std::condition_variable m_wake;
  bool m_woken = false;
  std::function<void()> m_stop_request_handler;
  std::chrono::milliseconds m_stall_timeout{5000};
  // The timers armed by the runner, by when they are due (then by id); main thread only.
  std::multimap<std::chrono::milliseconds, std::uint64_t> m_timers;
  std::chrono::milliseconds m_now{0};  // main thread only
  shell::MainThreadRunner m_runner;
};

}  // namespace tarnwick::headless

// The headless backend's event loop: a queue of tasks run on the thread that calls run() or
// run_until_idle(). Tests drive it either way.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "shell/platform.h"

namespace tarnwick::headless {

// post(), request_exit() and is_main_thread() may be called from any thread; run() and
// run_until_idle() from one thread at a time, which becomes the main thread (until then the
// thread that built the loop is).
class HeadlessEventLoop : public shell::EventLoop {
 public:
  // What run() returns when no task and no exit request arrived within the stall timeout, so
  // that a test that forgets to stop the loop fails instead of hanging.
  static constexpr int kStalledExitCode = -1;

  HeadlessEventLoop();

  int run(std::function<void()> on_ready) override;
  bool post(std::function<void()> task) override;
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
  // How long run() waits for work before it gives up with kStalledExitCode.
  void set_stall_timeout(std::chrono::milliseconds timeout);
  // Whether run() has finished; the loop then takes no more tasks.
  bool stopped() const;
  // The code of the first exit request, if any.
  std::optional<int> requested_exit_code() const;

 private:
  // Waits up to `wait` for a task when given; with no wait, only takes a queued one.
  std::optional<std::function<void()>> take_task(std::optional<std::chrono::milliseconds> wait);
  void discard_queue();

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_tasks;
  std::function<void()> m_stop_request_handler;
  std::optional<int> m_exit_code;
  bool m_stopped = false;
  std::thread::id m_main_thread;
  std::chrono::milliseconds m_stall_timeout{5000};
};

}  // namespace tarnwick::headless

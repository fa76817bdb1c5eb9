// The gtk backend's event loop: a GLib main loop on the thread that calls run(). Tasks posted
// from any thread wait in one queue that a single idle source drains on the main thread, so
// they run in the order they were posted. SIGTERM, SIGINT and SIGHUP are watched through the
// loop (GLib's signal source: the signal handler only wakes the loop) once a stop-request
// handler is set.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "shell/platform.h"

typedef struct _GMainLoop GMainLoop;

namespace tarnwick::gtk {

// run() on the main thread; post(), request_exit() and is_main_thread() on any thread.
class GtkEventLoop : public shell::EventLoop {
 public:
  GtkEventLoop();
  ~GtkEventLoop() override;
  GtkEventLoop(const GtkEventLoop&) = delete;
  GtkEventLoop& operator=(const GtkEventLoop&) = delete;

  int run(std::function<void()> on_ready) override;
  bool post(std::function<void()> task) override;
  bool request_exit(int exit_code) override;
  bool is_main_thread() const override;
  void set_stop_request_handler(std::function<void()> handler) override;

 private:
  static int stop_signal_callback(void* self);

  // Schedules the drain on the main context when none is pending. Caller holds m_mutex.
  void schedule_drain_locked();
  // Runs the queued tasks, one at a time, until the queue is empty or an exit was requested.
  void drain();
  static int drain_callback(void* self);
  static int ready_callback(void* self);

  mutable std::mutex m_mutex;
  std::deque<std::function<void()>> m_tasks;
  std::thread::id m_main_thread;
  GMainLoop* m_loop = nullptr;
  std::function<void()> m_on_ready;
  std::function<void()> m_stop_request_handler;  // main thread only
  std::vector<unsigned> m_signal_sources;        // main thread only
  std::optional<int> m_exit_code;
  bool m_ready = false;          // on_ready has run: tasks may run
  bool m_drain_pending = false;  // an idle source will drain the queue
  bool m_stopped = false;        // run() has returned: no more tasks
};

}  // namespace tarnwick::gtk

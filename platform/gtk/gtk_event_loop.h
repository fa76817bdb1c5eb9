// The gtk backend's event loop: a GLib main loop on the main thread that wakes the shell's task
// runner (shell/main_thread_runner.h) from an idle source; a delayed task's timer is a GLib
// timeout source on the same (default) context. The runner keeps the queue, the order
// and the exit; this class only runs the GLib loop, wakes it, and quits it. SIGTERM, SIGINT and
// SIGHUP are watched through the loop (GLib's signal source: the signal handler only wakes the
// loop) once a stop-request handler is set.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "shell/main_thread_runner.h"
#include "shell/platform.h"

typedef struct _GMainLoop GMainLoop;

namespace tarnwick::gtk {

// Built on the main thread, which it names as such at once (before any worker starts). run()
// on the main thread; post(), request_exit() and is_main_thread() on any thread.
class GtkEventLoop : public shell::EventLoop {
 public:
  GtkEventLoop();
  ~GtkEventLoop() override;
  GtkEventLoop(const GtkEventLoop&) = delete;
  GtkEventLoop& operator=(const GtkEventLoop&) = delete;

  int run(std::function<void()> on_ready) override;
  bool post(std::function<void()> task) override;
  bool post_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  bool request_exit(int exit_code) override;
  bool is_main_thread() const override;
  void set_stop_request_handler(std::function<void()> handler) override;

 private:
  // What a wake-up's idle source holds: the loop while it lives (cleared by the destructor, on
  // the main thread, where the idle source also runs).
  struct Anchor {
    GtkEventLoop* loop = nullptr;
  };
  // What a delayed task's timeout source holds.
  struct Timer {
    std::shared_ptr<Anchor> anchor;
    std::uint64_t id = 0;
  };

  static int stop_signal_callback(void* self);
  // Adds an idle source that lets the runner run tasks. Any thread.
  void wake();
  static int wake_callback(void* anchor);
  static void release_anchor(void* anchor);
  // Adds a timeout source that hands the runner's timer `id` back when it fires. Main thread.
  void arm_timer(std::uint64_t id, std::chrono::milliseconds delay);
  static int timer_callback(void* timer);
  static void release_timer(void* timer);

  std::shared_ptr<Anchor> m_anchor = std::make_shared<Anchor>();
  shell::MainThreadRunner m_runner;
  GMainLoop* m_loop = nullptr;                   // main thread only
  std::function<void()> m_stop_request_handler;  // main thread only
  std::vector<unsigned> m_signal_sources;        // main thread only
};

}  // namespace tarnwick::gtk

// The main thread's task queue, shared by every backend's EventLoop. The runner keeps the
// queue, the exit request and the main thread's identity; a backend only runs its toolkit's
// loop, wakes it when the runner asks, and from that wake-up lets the runner run tasks.
//
// The rules (EventLoop's comments in shell/platform.h state them to the shell):
// - Tasks run on the main thread one at a time, in the order they were posted, from any thread.
// - on_ready runs before any posted task.
// - The first exit request wins; after it, no further task runs.
// - Tasks still queued when the loop stops are destroyed unrun; post() after the stop returns
//   false and destroys its task unrun (outside the lock, so a destructor may post again).
// - Modal loops. A task may open a modal loop (a popup menu or a task dialog on Windows, a
//   nested main loop on Linux) that keeps dispatching the toolkit's events until it closes. The
//   runner keeps a wake-up on its way whenever a task waits behind the one that runs, so the
//   modal loop delivers it and the queue goes on from inside the modal loop: the tasks behind
//   the modal one first, then those posted meanwhile, in order. The modal task itself returns
//   once its loop closes, after them. Nothing is ever run out of order.
// - Delayed tasks. post_after() keeps a task aside and has the backend arm its toolkit's timer;
//   when the timer fires the task joins the queue behind what waits there, so it runs no sooner
//   than asked and in order with the rest from then on. A delayed task not yet due when the
//   loop stops is destroyed unrun, as the queued ones are.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace tarnwick::shell {

// Any thread may post, request the exit and ask is_main_thread(); start(), run_tasks() and
// finish() belong to the main thread (the backend's run()).
class MainThreadRunner {
 public:
  // `wake` asks the backend to call run_tasks() from its loop soon. Called from any thread
  // with the runner's lock held: it only signals (posts a message, adds an idle source,
  // notifies) and never calls back into the runner.
  explicit MainThreadRunner(std::function<void()> wake);
  MainThreadRunner(const MainThreadRunner&) = delete;
  MainThreadRunner& operator=(const MainThreadRunner&) = delete;

  // Names the calling thread as the main thread, once, before any worker starts: the backend
  // does it when it is built. Until then the thread that built the runner is the main thread.
  void bind_main_thread();
  // Whether the caller is the main thread. Any thread.
  bool is_main_thread() const;

  // Queues `task`; see the rules above. Any thread; also before start().
  bool post(std::function<void()> task);

  // Arms one timer of the toolkit: after `delay` the backend calls timer_fired(`id`) on the
  // main thread. Called on the main thread without the runner's lock.
  using ArmTimer = std::function<void(std::uint64_t id, std::chrono::milliseconds delay)>;
  // Gives the runner the backend's timer, once, before any post_after(). Main thread.
  void set_arm_timer(ArmTimer arm_timer);
  // Keeps `task` aside and queues it once `delay` has passed; see the rules above. Main thread
  // only (a toolkit's timer belongs to its thread). Returns false, and destroys the task unrun,
  // off the main thread, once stopped, or when the backend gave no timer.
  bool post_after(std::chrono::milliseconds delay, std::function<void()> task);
  // The timer armed for `id` fired: its task joins the queue. Main thread. An unknown id (the
  // runner stopped meanwhile) does nothing. Returns whether a task was waiting for it.
  bool timer_fired(std::uint64_t id);
  // Delayed tasks not yet due. Any thread.
  std::size_t delayed_count() const;
  // Asks the loop to stop after the task that runs now. Returns false once stopped. Any thread.
  bool request_exit(int exit_code);

  // Runs `on_ready`, then lets tasks run. Returns whether the toolkit's loop should run: false
  // when the runner has already stopped or an exit was requested by then. Main thread.
  bool start(const std::function<void()>& on_ready);

  enum class Drained {
    kIdle,     // the queue is empty (or the backend asked to yield; a wake-up is then on its way)
    kExiting,  // an exit was requested: the backend stops its loop
  };
  // Runs queued tasks in order until the queue is empty, an exit is requested, or `yield`
  // (when given) says the toolkit has its own events waiting. Main thread; may be entered again
  // from inside a task that opens a modal loop. Once stopped, runs nothing and answers kIdle.
  Drained run_tasks(const std::function<bool()>& yield = nullptr);

  // Runs queued tasks, and the tasks they queue, until none is left, whatever exit was
  // requested: a test driving the loop by hand. Does nothing once stopped. Returns how many ran.
  std::size_t run_until_idle();

  // Stops: no more tasks are taken, the queued ones are destroyed unrun. Returns the code of
  // the first exit request (0 without one). Main thread.
  int finish();
  // The code of the first exit request, if any. Any thread.
  std::optional<int> exit_code() const;
  // Whether finish() has run. Any thread.
  bool stopped() const;

 private:
  // Takes the next task when one waits and no exit was requested (`ignore_exit` aside), and
  // keeps a wake-up on its way when more wait behind it.
  std::optional<std::function<void()>> take_next(bool ignore_exit);
  void wake_locked();

  const std::function<void()> m_wake;
  mutable std::mutex m_mutex;
  std::deque<std::function<void()>> m_tasks;
  ArmTimer m_arm_timer;  // main thread; set before any delayed task
  std::map<std::uint64_t, std::function<void()>> m_delayed;  // not yet due, by timer id
  std::uint64_t m_next_timer_id = 1;
  std::thread::id m_main_thread;
  std::optional<int> m_exit_code;
  bool m_main_thread_bound = false;
  bool m_wake_pending = false;  // a wake-up is on its way and run_tasks() has not begun since
  bool m_stopped = false;
};

}  // namespace tarnwick::shell

// Debug-build checks of the thread rules written on the seam's classes (shell/platform.h): a
// main-thread-only call made from another thread is reported at once, where it is made, instead
// of racing the toolkit. On in every build without NDEBUG (the dev and asan builds); in release
// builds the checks compile to nothing.
#pragma once

#include <functional>
#include <string_view>

#if !defined(NDEBUG)
#define TARNWICK_THREAD_CHECKS 1
#else
#define TARNWICK_THREAD_CHECKS 0
#endif

namespace tarnwick::shell {

class EventLoop;

// What is done with a wrong-thread call; `call` names it ("NativeWindow::show").
using WrongThreadHandler = std::function<void(std::string_view call)>;

// Replaces the handler and returns the one before; an empty handler restores the default,
// which prints the call and aborts. Tests set one that records. Any thread.
WrongThreadHandler set_wrong_thread_handler(WrongThreadHandler handler);

// Hands `call` to the handler as made off the main thread. Any thread.
void report_wrong_thread(std::string_view call);

// Checks that calls come from the main thread of `loop`, which must outlive the checker.
// Copyable; any thread.
class MainThreadChecker {
 public:
  explicit MainThreadChecker(const EventLoop& loop) : m_loop(&loop) {}

  // Reports `call` when the caller is not the main thread (debug builds only).
  void check(std::string_view call) const {
#if TARNWICK_THREAD_CHECKS
    check_now(call);
#else
    (void)call;
#endif
  }

 private:
  void check_now(std::string_view call) const;

  const EventLoop* m_loop;
};

}  // namespace tarnwick::shell

// Checks, in debug builds, that the enclosing call is made on the main thread as `checker`
// knows it; `call` names the call in the report.
#define TARNWICK_ASSERT_MAIN_THREAD(checker, call) (checker).check(call)

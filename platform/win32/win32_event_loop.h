// The win32 backend's event loop: the thread's message loop, with a message-only window that
// wakes the shell's task runner (shell/main_thread_runner.h). The runner keeps the queue, the
// order and the exit; this class only runs the message loop, wakes it and quits it. Waking a
// window (not PostThreadMessage) matters: modal loops (moving or sizing a window, menus, task
// dialogs) dispatch window messages but drop thread messages, so the queue goes on, in order,
// from inside them (the runner's rule for modal loops). A delayed task's timer is a SetTimer
// timer of the same window, whose WM_TIMER modal loops dispatch as well.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/win32/win32_session_end.h"
#include "shell/main_thread_runner.h"
#include "shell/platform.h"

namespace tarnwick::win32 {

// Created on the main thread, which it names as such at once (before any worker starts); it
// owns the message-only window there. post(), request_exit() and is_main_thread() may be called
// from any thread; run() only on the creating thread.
class Win32EventLoop : public shell::EventLoop {
 public:
  Win32EventLoop();
  ~Win32EventLoop() override;
  Win32EventLoop(const Win32EventLoop&) = delete;
  Win32EventLoop& operator=(const Win32EventLoop&) = delete;

  // Fails when the message-only window cannot be made.
  Result<void> initialise();

  int run(std::function<void()> on_ready) override;
  bool post(std::function<void()> task) override;
  bool post_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  bool request_exit(int exit_code) override;
  bool is_main_thread() const override;
  // The end of the Windows session (heard by a window of its own, and by the program's windows,
  // which forward it through request_program_stop()) and, for a program with a console, the
  // console's closing or Ctrl+C (win32_session_end.h). The first loop given a handler hears them.
  void set_stop_request_handler(std::function<void()> handler) override;

  // The system asks the program to end; the handler runs as a task of the loop. Any thread.
  void request_stop();

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND m_window = nullptr;  // set by initialise(), before any other thread knows the loop
  shell::MainThreadRunner m_runner;
  std::function<void()> m_stop_request_handler;  // main thread
  // Hears the system's requests to end the program once a handler is set; goes first.
  std::unique_ptr<SessionEndWatcher> m_session_end;
};

}  // namespace tarnwick::win32

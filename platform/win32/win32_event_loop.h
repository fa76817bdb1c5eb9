// The win32 backend's event loop: the thread's message loop, with a message-only window that
// receives the tasks other threads post. Posting to a window (not PostThreadMessage) matters:
// modal loops (moving or sizing a window, menus, task dialogs) dispatch window messages but drop
// thread messages, so tasks posted meanwhile still run.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "shell/platform.h"

namespace tarnwick::win32 {

// Created on the main thread (it owns the message-only window there). post(), request_exit()
// and is_main_thread() may be called from any thread; run() only on the creating thread.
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
  bool request_exit(int exit_code) override;
  bool is_main_thread() const override;
  // The end of the Windows session (WM_ENDSESSION to the program's windows, forwarded by them
  // through request_stop()) and, for a program started from a console, a console close or
  // Ctrl+C.
  void set_stop_request_handler(std::function<void()> handler) override;

  // The system asks the program to end; the handler runs as a task of the loop. Any thread.
  void request_stop();

 private:
  static BOOL WINAPI console_control(DWORD control_type);
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void run_queued_tasks();

  HWND m_window = nullptr;
  DWORD m_main_thread = 0;
  mutable std::mutex m_mutex;
  std::deque<std::function<void()>> m_tasks;
  bool m_wake_pending = false;  // a wake-up message is on its way
  bool m_stopped = false;
  std::optional<int> m_exit_code;
  std::function<void()> m_stop_request_handler;  // main thread
};

// Hands the system's request to end the program (the session ends) to the loop that has a stop
// handler, if any. Any thread.
void request_program_stop();

}  // namespace tarnwick::win32

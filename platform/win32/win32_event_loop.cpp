#include "platform/win32/win32_event_loop.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/win32/win32_accelerators.h"
#include "platform/win32/window_class.h"

namespace tarnwick::win32 {
namespace {

constexpr UINT kRunTasksMessage = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"TarnwickEventLoop";

}  // namespace

Win32EventLoop::Win32EventLoop()
    : m_runner([this] {
        if (m_window != nullptr)
          PostMessageW(m_window, kRunTasksMessage, 0, 0);
      }) {
  m_runner.bind_main_thread();
  m_runner.set_arm_timer([this](std::uint64_t id, std::chrono::milliseconds delay) {
    // USER_TIMER_MINIMUM and USER_TIMER_MAXIMUM bound what SetTimer takes anyway.
    const auto interval = static_cast<UINT>(std::clamp<std::chrono::milliseconds::rep>(
        delay.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    if (SetTimer(m_window, static_cast<UINT_PTR>(id), interval, nullptr) == 0) {
      // No timer to be had: run it as soon as the queue allows rather than never.
      std::fprintf(stderr, "tarnwick: no timer for a delayed task (error %lu); it runs now\n",
                   GetLastError());
      m_runner.timer_fired(id);
    }
  });
}

Win32EventLoop::~Win32EventLoop() {
  // Whatever waits for the program's end hears it here: the shell has cleaned up by now.
  m_session_end.reset();
  if (m_window != nullptr)
    DestroyWindow(m_window);
}

Result<void> Win32EventLoop::initialise() {
  auto window = create_message_window(kWindowClass, &Win32EventLoop::window_procedure, this,
                                      "the event loop's window");
  if (!window)
    return window.take_error();
  m_window = *window;
  return success();
}

int Win32EventLoop::run(std::function<void()> on_ready) {
  if (m_window != nullptr && m_runner.start(on_ready)) {
    MSG message;
    while (true) {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0 || got == -1)
        break;
      if (translate_accelerator(message))
        continue;  // the window's menu shortcut: its window has had the command
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return m_runner.finish();
}

bool Win32EventLoop::post(std::function<void()> task) {
  if (m_window == nullptr)
    return false;  // destroys the task unrun
  return m_runner.post(std::move(task));
}

bool Win32EventLoop::post_after(std::chrono::milliseconds delay, std::function<void()> task) {
  if (m_window == nullptr)
    return false;  // destroys the task unrun
  return m_runner.post_after(delay, std::move(task));
}

bool Win32EventLoop::request_exit(int exit_code) {
  if (m_window == nullptr)
    return false;
  return m_runner.request_exit(exit_code);
}

bool Win32EventLoop::is_main_thread() const {
  return m_runner.is_main_thread();
}

void Win32EventLoop::set_stop_request_handler(std::function<void()> handler) {
  m_stop_request_handler = std::move(handler);
  if (m_session_end || !m_stop_request_handler)
    return;
  auto watcher = SessionEndWatcher::start([this] { request_stop(); });
  if (watcher)
    m_session_end = std::move(*watcher);
  else
    std::fprintf(stderr, "tarnwick: %s\n", watcher.error().c_str());
}

void Win32EventLoop::request_stop() {
  // The handler is read on the main thread, as a task in order with the others.
  post([this] {
    if (std::function<void()> handler = m_stop_request_handler)
      handler();
  });
}

LRESULT CALLBACK Win32EventLoop::window_procedure(HWND window, UINT message, WPARAM wparam,
                                                  LPARAM lparam) {
  auto* loop = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (loop != nullptr) {
    if (message == kRunTasksMessage) {
      // Also from inside a modal loop: the runner goes on with the queue in order.
      if (loop->m_runner.run_tasks() == shell::MainThreadRunner::Drained::kExiting) {
        // WM_QUIT belongs to the main thread's queue; a modal loop that sees it closes and
        // leaves it for the loop in run(). The code comes from the runner.
        PostQuitMessage(0);
      }
      return 0;
    }
    if (message == WM_TIMER) {
      // Each timer fires once: its task joins the queue.
      KillTimer(window, wparam);
      loop->m_runner.timer_fired(static_cast<std::uint64_t>(wparam));
      return 0;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace tarnwick::win32

#include "platform/win32/win32_session_end.h"

#include <windows.h>

#include <atomic>
#include <future>
#include <thread>
#include <utility>

#include "platform/win32/stop_request_relay.h"
#include "platform/win32/support/error_text.h"
#include "platform/win32/window_class.h"

namespace tarnwick::win32 {
namespace {

// What the system's callers reach. Made once and never freed: a console handler may run on its
// own thread at any time, also while the process ends.
struct EndState {
  StopRequestRelay relay;
  // Set once the watcher has gone (the program has ended in order); reset by the next watcher.
  HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> watching{false};
};

EndState& end_state() {
  static EndState* const state = new EndState();
  return *state;
}

// Waits until the program has ended in order. With `answer_sent_messages`, the thread answers
// the messages other threads send it meanwhile, so that none of them waits on this one.
void wait_for_the_end(bool answer_sent_messages) {
  HANDLE ended = end_state().ended;
  if (ended == nullptr)
    return;
  if (!answer_sent_messages) {
    WaitForSingleObject(ended, INFINITE);
    return;
  }
  while (true) {
    const DWORD woken = MsgWaitForMultipleObjectsEx(1, &ended, INFINITE, QS_SENDMESSAGE, 0);
    if (woken != WAIT_OBJECT_0 + 1)
      return;  // ended, or the wait failed: never hang here
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

// Asks for the end and, once the loop has the request, waits for it.
void end_program_and_wait(bool answer_sent_messages) {
  if (end_state().relay.forward())
    wait_for_the_end(answer_sent_messages);
}

BOOL WINAPI console_control(DWORD control_type) {
  switch (control_type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // The process goes on after the answer: nothing to wait for.
      end_state().relay.forward();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // Windows ends the process once this returns.
      end_program_and_wait(false);
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CALLBACK session_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_QUERYENDSESSION:
      return TRUE;  // the program never holds the session up
    case WM_ENDSESSION:
      // Windows may end the process once this returns.
      if (wparam != FALSE)
        end_program_and_wait(true);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

struct SessionEndWatcher::Thread {
  std::thread thread;
  HWND window = nullptr;  // made and destroyed on `thread`
};

Result<std::unique_ptr<SessionEndWatcher>> SessionEndWatcher::start(
    std::function<void()> request_stop) {
  EndState& state = end_state();
  if (state.ended == nullptr)
    return fail("cannot hear the end of the session: " + last_error_text());
  if (state.watching.exchange(true))
    return fail("the end of the session is heard for another event loop already");
  std::unique_ptr<SessionEndWatcher> watcher(new SessionEndWatcher());
  watcher->m_thread = std::make_unique<Thread>();
  ResetEvent(state.ended);

  std::promise<Result<HWND>> made;
  std::future<Result<HWND>> window = made.get_future();
  watcher->m_thread->thread = std::thread([made = std::move(made)]() mutable {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &session_window_procedure;
    window_class.hInstance = instance;
    window_class.lpszClassName = kSessionEndWindowClass;
    if (auto registered =
            register_window_class(window_class, "cannot register the session window's class");
        !registered) {
      made.set_value(registered.take_error());
      return;
    }
    // Top-level (the session's messages reach no message-only window), never shown, not in
    // the taskbar.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kSessionEndWindowClass, L"", WS_POPUP, 0, 0, 0,
                                  0, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
      made.set_value(fail("cannot create the session window: " + last_error_text()));
      return;
    }
    made.set_value(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  });
  auto result = window.get();
  if (!result) {
    watcher->m_thread->thread.join();
    watcher->m_thread.reset();
    state.watching = false;
    return result.take_error();
  }
  watcher->m_thread->window = *result;
  state.relay.attach(std::move(request_stop));
  SetConsoleCtrlHandler(&console_control, TRUE);
  return watcher;
}

SessionEndWatcher::~SessionEndWatcher() {
  EndState& state = end_state();
  SetConsoleCtrlHandler(&console_control, FALSE);
  // After this no request reaches the loop, wherever it comes from.
  state.relay.detach();
  // The answers that wait for the end may return now.
  SetEvent(state.ended);
  if (m_thread) {
    PostMessageW(m_thread->window, WM_CLOSE, 0, 0);
    m_thread->thread.join();
  }
  state.watching = false;
}

void request_program_stop() {
  end_state().relay.forward();
}

}  // namespace tarnwick::win32

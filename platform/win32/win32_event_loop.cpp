/*
 * Runs one thread's message loop and brings tasks, exit requests and the system's stop requests
 * into it as messages to a hidden window. post() queues a task under m_mutex and sends a wake-up,
 * which window_procedure answers by running the queue. request_exit() stores the code and sends a
 * message that becomes WM_QUIT and ends run(). initialise() has to succeed first: without the
 * window, post() and request_exit() return false.
 */
#include "platform/win32/win32_event_loop.h"

#include <atomic>
#include <utility>

#include "platform/win32/win32_text.h"

namespace tarnwick::win32 {
namespace {

constexpr UINT kRunTasksMessage = WM_APP + 1;
constexpr UINT kExitMessage = WM_APP + 2;
constexpr wchar_t kWindowClass[] = L"TarnwickEventLoop";

// The loop that the system's requests to end reach; one per process.
std::atomic<Win32EventLoop*> g_stop_loop{nullptr};

}  // namespace

Win32EventLoop::Win32EventLoop() : m_main_thread(GetCurrentThreadId()) {}

Win32EventLoop::~Win32EventLoop() {
  // A failed exchange overwrites its first argument, hence the local copy. Only the loop that
  // holds the slot removes the console handler.
  Win32EventLoop* self = this;
  if (g_stop_loop.compare_exchange_strong(self, nullptr))
    SetConsoleCtrlHandler(&Win32EventLoop::console_control, FALSE);
  if (m_window != nullptr)
    DestroyWindow(m_window);
}

Result<void> Win32EventLoop::initialise() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &Win32EventLoop::window_procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = kWindowClass;
  // A second loop in the same process finds the class already registered and can use it, since the
  // window procedure is the same.
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fail("cannot register the event loop's window class: " + last_error_text());
  }
  m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                             nullptr);
  if (m_window == nullptr) {
    return fail("cannot create the event loop's window: " + last_error_text());
  }
  // Messages sent while the window is being created arrive before this pointer is set;
  // window_procedure sees null and passes them to DefWindowProcW.
  SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_main_thread = GetCurrentThreadId();
  return success();
}

int Win32EventLoop::run(std::function<void()> on_ready) {
  {
    // Once the loop has ended, another run() returns the stored code at once and does not call
    // on_ready.
    std::lock_guard lock(m_mutex);
    if (m_stopped)
      return m_exit_code.value_or(0);
  }
  m_main_thread = GetCurrentThreadId();
  if (on_ready)
    on_ready();
  // Tasks posted before run() or by on_ready wait for their wake-up message below.
  {
    std::lock_guard lock(m_mutex);
    // post() normally sent the wake-up already; this covers tasks whose PostMessageW failed and
    // left m_wake_pending false.
    if (!m_tasks.empty() && !m_wake_pending && m_window != nullptr) {
      m_wake_pending = PostMessageW(m_window, kRunTasksMessage, 0, 0) != 0;
    }
  }
  int code = 0;
  MSG message;
  while (true) {
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1)
      break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(m_mutex);
    // Set under the same lock that empties the queue, so no task can slip in afterwards: post()
    // refuses from here on.
    m_stopped = true;
    if (!m_exit_code)
      m_exit_code = 0;
    code = *m_exit_code;
    dropped.swap(m_tasks);
  }
  // Destroyed here, unrun and outside the lock, so their destructors may call post().
  dropped.clear();
  return code;
}

// True means queued, not run: an exit may still drop the task. Three posts before the loop gets to
// them share one wake-up message.
bool Win32EventLoop::post(std::function<void()> task) {
  {
    std::lock_guard lock(m_mutex);
    if (!m_stopped && m_window != nullptr) {
      m_tasks.push_back(std::move(task));
      if (!m_wake_pending)
        m_wake_pending = PostMessageW(m_window, kRunTasksMessage, 0, 0) != 0;
      return true;
    }
  }
  task = nullptr;  // destroyed unrun, outside the lock
  return false;
}

bool Win32EventLoop::request_exit(int exit_code) {
  std::lock_guard lock(m_mutex);
  if (m_stopped || m_window == nullptr)
    return false;
  if (m_exit_code)
    return true;  // the first request wins
  m_exit_code = exit_code;
  // WM_QUIT belongs to the main thread's queue: it is raised there.
  PostMessageW(m_window, kExitMessage, 0, 0);
  return true;
}

bool Win32EventLoop::is_main_thread() const {
  return GetCurrentThreadId() == m_main_thread;
}

void Win32EventLoop::set_stop_request_handler(std::function<void()> handler) {
  m_stop_request_handler = std::move(handler);
  Win32EventLoop* none = nullptr;
  // The first loop to set a handler takes the slot. Setting another handler on that loop fails the
  // exchange, so the console handler is not registered twice.
  if (g_stop_loop.compare_exchange_strong(none, this))
    SetConsoleCtrlHandler(&Win32EventLoop::console_control, TRUE);
}

void Win32EventLoop::request_stop() {
  // The handler is read when the task runs, on the loop's thread, so it needs no lock.
  post([this] {
    if (m_stop_request_handler)
      m_stop_request_handler();
  });
}

void request_program_stop() {
  if (Win32EventLoop* loop = g_stop_loop.load())
    loop->request_stop();
}

// Windows calls this on a thread of its own, so it only passes the request on. TRUE keeps the
// default handler from ending the process on Ctrl+C.
BOOL WINAPI Win32EventLoop::console_control(DWORD control_type) {
  switch (control_type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      request_program_stop();
      return TRUE;
    default:
      return FALSE;
  }
}

void Win32EventLoop::run_queued_tasks() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(m_mutex);
    // Cleared together with taking the batch: a task posted while the batch runs sends a new
    // wake-up and waits for the next round, so other window messages get a turn.
    m_wake_pending = false;
    batch.swap(m_tasks);
  }
  while (!batch.empty()) {
    {
      std::lock_guard lock(m_mutex);
      if (m_exit_code) {
        // Stop after the task that ran: the rest wait, unrun, for the end of run().
        for (auto it = batch.rbegin(); it != batch.rend(); ++it)
          m_tasks.push_front(std::move(*it));
        return;
      }
    }
    // The lock is released here, so the task may call post() or request_exit() without a deadlock.
    auto task = std::move(batch.front());
    batch.pop_front();
    task();
  }
}

LRESULT CALLBACK Win32EventLoop::window_procedure(HWND window, UINT message, WPARAM wparam,
                                                  LPARAM lparam) {
  auto* loop = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (loop != nullptr) {
    if (message == kRunTasksMessage) {
      loop->run_queued_tasks();
      return 0;
    }
    if (message == kExitMessage) {
      std::lock_guard lock(loop->m_mutex);
      PostQuitMessage(loop->m_exit_code.value_or(0));
      return 0;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace tarnwick::win32

// The win32 backend's one-copy claim. The running copy holds the named mutex
// "Local\com.tarnwick.desktop.instance" (one per user session) for its whole life and owns a
// message-only window of the class "com.tarnwick.desktop.instance". A later start finds the
// mutex taken, finds that window and sends it WM_COPYDATA with dwData 0x54570001 (bring the main
// window forward); the Windows installer sends it WM_CLOSE (end as the tray's quit item does).
// Both arrive on the main thread, through its message loop.
#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/win32/support/error_text.h"
#include "platform/win32/window_class.h"
#include "shell/instance_request_inbox.h"
#include "shell/platform.h"

namespace tarnwick::shell {
namespace {

constexpr const wchar_t* kMutexName = L"Local\\com.tarnwick.desktop.instance";
constexpr const wchar_t* kWindowClass = L"com.tarnwick.desktop.instance";
constexpr ULONG_PTR kShowMainData = 0x54570001;
// How long a later start waits for the running copy to make its window and to answer.
constexpr DWORD kWaitForRunningCopyMilliseconds = 10'000;

// "<what>: <the system's text for the last error>".
std::string error_text(const char* what) {
  return std::string(what) + ": " + win32::last_error_text();
}

// Main thread only (its window procedure runs there).
class Win32InstanceClaim : public InstanceClaim {
 public:
  explicit Win32InstanceClaim(HANDLE mutex) : m_mutex(mutex) {}
  ~Win32InstanceClaim() override {
    if (m_window != nullptr)
      DestroyWindow(m_window);
    CloseHandle(m_mutex);
  }

  Result<void> make_window() {
    auto window = win32::create_message_window(kWindowClass, &Win32InstanceClaim::window_procedure,
                                               this, "the instance window");
    if (!window)
      return window.take_error();
    m_window = *window;
    return success();
  }

  Result<void> receive(std::function<void(InstanceRequest)> receiver) override {
    return m_inbox.receive(std::move(receiver));
  }

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
    auto* self = reinterpret_cast<Win32InstanceClaim*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      if (data != nullptr && data->dwData == kShowMainData) {
        self->m_inbox.deliver(InstanceRequest::kShowMain);
        return TRUE;
      }
      return FALSE;
    }
    if (self != nullptr && message == WM_CLOSE) {
      self->m_inbox.deliver(InstanceRequest::kQuit);
      return 0;  // the window stays until the program ends
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  HANDLE m_mutex;
  HWND m_window = nullptr;
  InstanceRequestInbox m_inbox;
};

Result<void> ask_running_copy() {
  const DWORD started = GetTickCount();
  HWND window = nullptr;
  // The running copy may be between taking the mutex and making its window.
  while ((window = FindWindowExW(HWND_MESSAGE, nullptr, kWindowClass, nullptr)) == nullptr) {
    if (GetTickCount() - started >= kWaitForRunningCopyMilliseconds)
      return fail("the running copy has no instance window");
    Sleep(50);
  }
  // The later start is the foreground process (the user just started it); Windows lets the
  // running copy take the foreground only when this process hands it on.
  DWORD running_process = 0;
  if (GetWindowThreadProcessId(window, &running_process) != 0)
    AllowSetForegroundWindow(running_process);
  COPYDATASTRUCT data{};
  data.dwData = kShowMainData;
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                          kWaitForRunningCopyMilliseconds, &answer) == 0)
    return fail(error_text("the running copy did not answer"));
  return success();
}

}  // namespace

Result<std::unique_ptr<InstanceClaim>> claim_instance() {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kMutexName);
  if (mutex == nullptr)
    return fail(error_text("cannot make the instance mutex"));
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    auto asked = ask_running_copy();
    if (!asked)
      return asked.take_error();
    return std::unique_ptr<InstanceClaim>();
  }
  auto claim = std::make_unique<Win32InstanceClaim>(mutex);
  auto made = claim->make_window();
  if (!made)
    return made.take_error();
  return std::unique_ptr<InstanceClaim>(std::move(claim));
}

}  // namespace tarnwick::shell

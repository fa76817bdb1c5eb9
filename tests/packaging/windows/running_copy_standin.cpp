// A test-only stand-in for a running tarnwick.exe, for the installer checks under Wine. It does
// what the program does towards the installer and nothing else: it holds the named mutex
// Local\com.tarnwick.desktop.instance for its whole life and owns the message-only window of class
// com.tarnwick.desktop.instance. WM_CLOSE ends it with status 0, as the tray's exit item ends the
// program; started with --refuse-exit it ignores WM_CLOSE (a copy that will not end). It writes
// "started" to the file named by --report once its window exists, and "closed" when it ends.
// With --is-running it only tells whether a copy holds the mutex (status 0) or none does (1).
// Single-threaded: everything runs on the main thread's message loop.
//   running_copy_standin.exe [--refuse-exit] [--report FILE]
//   running_copy_standin.exe --is-running
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr wchar_t kInstanceName[] = L"com.tarnwick.desktop.instance";
constexpr wchar_t kMutexName[] = L"Local\\com.tarnwick.desktop.instance";

bool g_refuse_exit = false;
const wchar_t* g_report_path = nullptr;

void report(const char* line) {
  if (g_report_path == nullptr) {
    return;
  }
  FILE* file = _wfopen(g_report_path, L"a");
  if (file != nullptr) {
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
  }
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      if (!g_refuse_exit) {
        DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--is-running") == 0) {
      HANDLE held = OpenMutexW(SYNCHRONIZE, FALSE, kMutexName);
      if (held == nullptr) {
        return 1;
      }
      CloseHandle(held);
      return 0;
    }
    if (std::wcscmp(argv[i], L"--refuse-exit") == 0) {
      g_refuse_exit = true;
    } else if (std::wcscmp(argv[i], L"--report") == 0 && i + 1 < argc) {
      g_report_path = argv[++i];
    }
  }
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kMutexName);
  if (mutex == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
    return 2;  // another copy runs
  }
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kInstanceName;
  if (RegisterClassExW(&window_class) == 0) {
    return 3;
  }
  HWND window = CreateWindowExW(0, kInstanceName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                window_class.hInstance, nullptr);
  if (window == nullptr) {
    return 4;
  }
  report("started");
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  report("closed");
  CloseHandle(mutex);
  return 0;
}

// A stand-in for WebView2Loader.dll, for running the real tarnwick.exe under Wine (which has no
// WebView2 runtime): it reports a runtime version and makes environments, controllers and web
// views of the fake engine (tests/unit/platform/win32/webview2/fake_webview2.h). No page is ever
// shown; windows, the tray and everything above the web view are the program's own. The fake
// runtime answers later, from the message loop of the thread that asked, as the real one does: a
// message-only window of this DLL runs the pending callbacks on a timer. Built only for tests;
// put beside a copy of tarnwick.exe in a folder of its own, never beside a shipped executable.
#include <windows.h>

#include <cstring>  // the fakes copy texts with std::memcpy

#include "unit/platform/win32/webview2/fake_webview2.h"

namespace {

using tarnwick::win32::fake::Engine;

constexpr UINT_PTR kCallbackTimer = 1;
constexpr UINT kCallbackMilliseconds = 10;
constexpr wchar_t kFakeVersion[] = L"120.0.0.0";

// The engine of the one thread that makes web views (the program's main thread).
Engine g_the_engine;

LRESULT CALLBACK callback_window_procedure(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  if (message == WM_TIMER && wparam == kCallbackTimer) {
    g_the_engine.run_callbacks();
    // What the fakes record is of no use here: keep it from growing.
    g_the_engine.log.clear();
    g_the_engine.scripts.clear();
    g_the_engine.executed.clear();
    g_the_engine.bounds.clear();
    g_the_engine.visible.clear();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Makes the window that runs the fake runtime's callbacks, once, on the calling thread.
bool start_callbacks() {
  static HWND window = [] {
    HINSTANCE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&callback_window_procedure), &module);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &callback_window_procedure;
    window_class.hInstance = module;
    window_class.lpszClassName = L"TarnwickFakeWebView2Runtime";
    RegisterClassExW(&window_class);
    HWND made = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, module, nullptr);
    if (made != nullptr)
      SetTimer(made, kCallbackTimer, kCallbackMilliseconds, nullptr);
    return made;
  }();
  return window != nullptr;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  return tarnwick::win32::fake::copy_out(kFakeVersion, version);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (!start_callbacks())
    return HRESULT_FROM_WIN32(GetLastError());
  tarnwick::win32::fake::g_engine = &g_the_engine;
  return tarnwick::win32::fake::create_environment(browser_folder, data_folder, options, handler);
}

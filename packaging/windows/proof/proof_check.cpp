// tarnwick-proof.exe: the proof kit's eyes and hands on Windows, called by prove.ps1. It asks
// the WebView2 loader beside it whether a runtime is installed, reads a window's scale and frame
// theme, presses keys in a window and closes one as its close button does. A console program;
// one thread.
//
//   tarnwick-proof runtime              prints the runtime's version (status 0), or the line
//                                       that says it is missing (status 3)
//   tarnwick-proof window main|mini     one JSON line: {"found", "dpi", "monitorDpi", "darkFrame",
//                                       "darkFrameReadable", "appsUseLightTheme", "highContrast"}
//   tarnwick-proof press main|mini KEYS the window comes to the front and gets the keys, written
//                                       as "F5", "ctrl+r", "ctrl+shift+r", "ctrl+F5"
//   tarnwick-proof close main|mini      asks the window to close (SC_CLOSE, as its close button)
// Status 1: the window is not there or did not take the keys; 2: a bad command line.
#include <dwmapi.h>
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packaging/windows/proof/proof_keys.h"
#include "packaging/windows/proof/proof_texts.h"
#include "platform/win32/webview2_loader.h"
#include "platform/win32/win32_dpi.h"

namespace {

using tarnwick::proof::kMissingRuntimeLine;

// The titles the program gives its two windows.
const wchar_t* window_title(std::wstring_view label) {
  if (label == L"main")
    return L"Tarnwick";
  if (label == L"mini")
    return L"鷺影 迷你看盤";
  return nullptr;
}

void print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int usage() {
  std::fputs(
      "usage: tarnwick-proof runtime | window main|mini | press main|mini KEYS | "
      "close main|mini\n",
      stderr);
  return 2;
}

int check_runtime() {
  auto loader = tarnwick::win32::WebView2Loader::load();
  if (!loader) {
    print(std::string(tarnwick::proof::kMissingLoaderPrefix) + loader.error());
    return 4;
  }
  if (!loader->runtime_version()) {
    print(std::string(kMissingRuntimeLine));
    return 3;
  }
  print("WebView2 runtime " + *loader->runtime_version());
  return 0;
}

std::optional<DWORD> read_dword(HKEY root, const wchar_t* key, const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(root, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

int describe_window(HWND window) {
  const UINT dpi = tarnwick::win32::dpi_for_window(window);
  const UINT monitor_dpi =
      tarnwick::win32::dpi_for_monitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
  BOOL dark = FALSE;
  const bool readable = SUCCEEDED(
      DwmGetWindowAttribute(window, 20 /* DWMWA_USE_IMMERSIVE_DARK_MODE */, &dark, sizeof dark));
  const std::optional<DWORD> light = read_dword(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme");
  HIGHCONTRASTW contrast{sizeof contrast, 0, nullptr};
  const bool high_contrast =
      SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != FALSE &&
      (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
  print("{\"found\":true,\"dpi\":" + std::to_string(dpi) + ",\"monitorDpi\":" +
        std::to_string(monitor_dpi) + ",\"darkFrame\":" + (dark ? "true" : "false") +
        ",\"darkFrameReadable\":" + (readable ? "true" : "false") +
        ",\"appsUseLightTheme\":" + (light ? std::to_string(*light) : "null") +
        ",\"highContrast\":" + (high_contrast ? "true" : "false") + "}");
  return 0;
}

// The virtual keys of "ctrl+shift+r" (proof_keys.h); empty when a part is not known.
std::vector<WORD> parse_keys(std::wstring_view text) {
  const std::vector<std::uint16_t> keys = tarnwick::proof::virtual_keys(text);
  return std::vector<WORD>(keys.begin(), keys.end());
}

// Brings the window to the front: Windows lets only the foreground's input queue hand the
// foreground on, so this thread joins that queue for the moment.
bool bring_to_front(HWND window) {
  const DWORD foreground_thread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  const DWORD this_thread = GetCurrentThreadId();
  const bool attached = foreground_thread != 0 && foreground_thread != this_thread &&
                        AttachThreadInput(this_thread, foreground_thread, TRUE) != FALSE;
  ShowWindow(window, SW_SHOW);
  BringWindowToTop(window);
  SetForegroundWindow(window);
  if (attached)
    AttachThreadInput(this_thread, foreground_thread, FALSE);
  for (int tries = 0; tries < 40 && GetForegroundWindow() != window; ++tries)
    Sleep(50);
  return GetForegroundWindow() == window;
}

int press(HWND window, std::wstring_view text) {
  const std::vector<WORD> keys = parse_keys(text);
  if (!bring_to_front(window)) {
    print("the window did not come to the front, so it would not get the keys");
    return 1;
  }
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *key;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  if (sent != inputs.size()) {
    print("SendInput took " + std::to_string(sent) + " of " + std::to_string(inputs.size()) +
          " key events");
    return 1;
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  tarnwick::win32::apply_process_dpi_awareness();
  const std::vector<std::wstring_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == L"runtime")
    return check_runtime();
  if (args.size() < 2)
    return usage();
  const wchar_t* title = window_title(args[1]);
  if (title == nullptr)
    return usage();
  HWND window = FindWindowW(nullptr, title);
  if (args[0] == L"window" && args.size() == 2) {
    if (window == nullptr) {
      print("{\"found\":false}");
      return 1;
    }
    return describe_window(window);
  }
  if ((args[0] == L"press" && args.size() == 3) || (args[0] == L"close" && args.size() == 2)) {
    if (args[0] == L"press" && parse_keys(args[2]).empty())
      return usage();
    if (window == nullptr) {
      print("no window is titled as the program's window there");
      return 1;
    }
    if (args[0] == L"close")
      return PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
    return press(window, args[2]);
  }
  return usage();
}

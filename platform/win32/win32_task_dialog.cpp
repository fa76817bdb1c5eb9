#include "platform/win32/win32_task_dialog.h"

// <windows.h> comes first: the other system headers build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
// clang-format on

#include <atomic>
#include <string>

#include "platform/win32/missing_runtime_text.h"
#include "platform/win32/support/system_function.h"
#include "platform/win32/support/wide_text.h"

namespace tarnwick::win32 {
namespace {

// Set once the missing-runtime dialog was shown: the start-up failure it leads to is then not
// shown a second time.
std::atomic<bool> g_missing_runtime_shown{false};

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

TaskDialogIndirectFunction task_dialog_indirect() {
  // The system folder only: a comctl32.dll beside the program or in the working folder is never
  // loaded in its place. The manifest's common controls 6 still applies: the activation context
  // is consulted before any folder.
  return system_function<TaskDialogIndirectFunction>(L"comctl32.dll", "TaskDialogIndirect");
}

HRESULT CALLBACK open_clicked_link(HWND, UINT notification, WPARAM, LPARAM lparam, LONG_PTR) {
  if (notification == TDN_HYPERLINK_CLICKED) {
    // No owner, default verb, no parameters, no working folder, shown normally.
    ShellExecuteW(nullptr, nullptr, reinterpret_cast<LPCWSTR>(lparam), nullptr, nullptr,
                  SW_SHOWNORMAL);
  }
  return S_OK;
}

void show(const std::wstring& content, bool hyperlinks) {
  const std::wstring title = to_wide(kErrorDialogTitle);
  if (auto dialog = task_dialog_indirect()) {
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.hwndParent = nullptr;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | (hyperlinks ? TDF_ENABLE_HYPERLINKS : 0);
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = content.c_str();
    config.pfCallback = hyperlinks ? &open_clicked_link : nullptr;
    int button = 0;
    if (SUCCEEDED(dialog(&config, &button, nullptr, nullptr)))
      return;
  }
  MessageBoxW(nullptr, content.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace

void show_error_dialog(std::string_view text) {
  show(to_wide(text), false);
}

void show_missing_runtime_dialog() {
  show(to_wide(missing_runtime_dialog_content()), true);
  g_missing_runtime_shown = true;
}

}  // namespace tarnwick::win32

namespace tarnwick::shell {

void show_startup_failure(std::string_view text) {
  // The user has just closed the dialog that says why: one dialog for one failure.
  if (win32::g_missing_runtime_shown &&
      text.find(win32::kMissingRuntimeFailure) != std::string_view::npos) {
    return;
  }
  win32::show_error_dialog(text);
}

}  // namespace tarnwick::shell

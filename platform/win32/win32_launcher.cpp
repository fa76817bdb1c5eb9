#include "platform/win32/win32_launcher.h"

// <windows.h> comes first: the other system headers build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <string>

#include "platform/win32/command_line_quoting.h"
#include "platform/win32/support/error_text.h"
#include "platform/win32/support/wide_text.h"

namespace tarnwick::win32 {

static_assert(sizeof(SHELLEXECUTEINFOW) == 112, "the 64-bit record is 112 bytes");

namespace {

Result<void> open_in_this_apartment(std::string_view target,
                                    std::optional<std::string_view> program) {
  // Without a program the link itself is the file (its default verb opens it); with one, the
  // program is the file and the link its one, quoted, argument.
  const std::wstring file = to_wide(program ? *program : target);
  const std::wstring parameters = program ? to_wide(quote_windows_argument(target)) : L"";
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = 0;
  info.hwnd = nullptr;
  info.lpVerb = nullptr;
  info.lpFile = file.c_str();
  info.lpParameters = program ? parameters.c_str() : nullptr;
  info.lpDirectory = nullptr;
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) {
    DWORD code = GetLastError();
    // The shell's own error box (no mask flags ask it away) may leave no last error behind; the
    // record's instance field then carries the failure, as a code below 32.
    const auto instance_code = reinterpret_cast<INT_PTR>(info.hInstApp);
    if (code == ERROR_SUCCESS && instance_code > 0 && instance_code <= 32)
      code = static_cast<DWORD>(instance_code);
    return fail(win32_error_text(code));
  }
  return success();
}

}  // namespace

Win32Launcher::Win32Launcher() : m_thread(ApartmentKind::kSingleThreaded) {}

Result<void> Win32Launcher::open(std::string_view target, std::optional<std::string_view> program) {
  Result<void> outcome = fail("the link was not handed to the shell");
  m_thread.run([&](HRESULT) { outcome = open_in_this_apartment(target, program); });
  return outcome;
}

}  // namespace tarnwick::win32

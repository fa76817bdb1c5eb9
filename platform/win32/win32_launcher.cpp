#include "platform/win32/win32_launcher.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/win32/command_line_quoting.h"
#include "platform/win32/win32_com.h"
#include "platform/win32/win32_text.h"

namespace tarnwick::win32 {

static_assert(sizeof(SHELLEXECUTEINFOW) == 112, "the 64-bit record is 112 bytes");

Result<void> Win32Launcher::open(std::string_view target,
                                 std::optional<std::string_view> program) {
  ensure_com_on_this_thread();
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
  if (!ShellExecuteExW(&info)) return fail(last_error_text());
  return success();
}

}  // namespace tarnwick::win32

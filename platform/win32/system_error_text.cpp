// system_error_text on Windows: the system's own message for the error, through FormatMessageW.
// The C++ library reports file-system failures as errno values (its C runtime calls map the
// Windows error away), so those are matched back to the Windows error they stand for. Any thread.
// clang-format off
#include <windows.h>
// clang-format on

#include <cerrno>
#include <string>

#include "base/system_error_text.h"

namespace tarnwick {
namespace {

// The Windows error behind an errno value of the C runtime's file functions; 0 when there is no
// single one.
DWORD windows_error_for_errno(int value) {
  switch (value) {
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case EACCES: return ERROR_ACCESS_DENIED;
    case EPERM: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTDIR: return ERROR_DIRECTORY;
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EMFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_NAME;
    case EIO: return ERROR_GEN_FAILURE;
    default: return 0;
  }
}

std::string to_utf8(const wchar_t* text, int length) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

// The system's message for `code` without its closing line break; empty when it has none.
std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length > 0 ? to_utf8(buffer, static_cast<int>(length)) : std::string();
  LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

}  // namespace

std::string system_error_text(const std::error_code& error) {
  DWORD code = 0;
  if (error.category() == std::system_category())
    code = static_cast<DWORD>(error.value());
  else if (error.category() == std::generic_category())
    code = windows_error_for_errno(error.value());
  if (code == 0)
    return error.message();
  std::string text = system_message(code);
  if (text.empty())
    return error.message() + " (os error " + std::to_string(code) + ")";
  return text + " (os error " + std::to_string(code) + ")";
}

}  // namespace tarnwick

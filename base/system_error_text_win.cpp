// system_error_text on Windows (elsewhere: base/system_error_text.cpp): the system's own message
// for the error, in the Windows pieces' one wording. The C++ library reports file-system failures
// as errno values (its C runtime calls map the Windows error away), so those are matched back to
// the Windows error they stand for. Any thread.
// clang-format off
#include <windows.h>
// clang-format on

#include <cerrno>
#include <string>

#include "base/system_error_text.h"
#include "platform/win32/support/error_text.h"
#include "platform/win32/support/os_error_text.h"

namespace tarnwick {
namespace {

// The Windows error behind an errno value of the C runtime's file functions; 0 when there is no
// single one.
DWORD windows_error_for_errno(int value) {
  switch (value) {
    case ENOENT:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
      return ERROR_ACCESS_DENIED;
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTDIR:
      return ERROR_DIRECTORY;
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EBUSY:
      return ERROR_SHARING_VIOLATION;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EMFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_NAME;
    case EIO:
      return ERROR_GEN_FAILURE;
    default:
      return 0;
  }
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
  // A code the system has no words for keeps the library's.
  const std::string message = win32::system_message(code);
  return win32::os_error_text(message.empty() ? error.message() : message, code);
}

}  // namespace tarnwick

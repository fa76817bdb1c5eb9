// Opens links through the Windows shell (ShellExecuteExW): with the default handler, or with a
// named program that receives the link as exactly one argument.
#pragma once

#include "shell/platform.h"

namespace tarnwick::win32 {

// Any thread; blocks until the shell has taken the request. Sets up COM on the calling thread.
class Win32Launcher : public shell::Launcher {
 public:
  Result<void> open(std::string_view target, std::optional<std::string_view> program) override;
};

}  // namespace tarnwick::win32

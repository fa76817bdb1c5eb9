// Opens links through the Windows shell (ShellExecuteExW): with the default handler, or with a
// named program that receives the link as exactly one argument.
#pragma once

#include "platform/win32/apartment_thread.h"
#include "shell/platform.h"

namespace tarnwick::win32 {

// Any thread; blocks until the shell has taken the request. The requests run on a thread of the
// launcher's own in a single-threaded apartment (the shell's extensions expect one), so the
// calling thread's COM state neither matters nor changes.
class Win32Launcher : public shell::Launcher {
 public:
  Win32Launcher();
  Result<void> open(std::string_view target, std::optional<std::string_view> program) override;

 private:
  ApartmentThread m_thread;
};

}  // namespace tarnwick::win32

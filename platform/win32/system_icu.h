// The system's ICU (icu.dll, part of Windows from Windows 10 version 1903 on), loaded while the
// program starts instead of by the executable's imports: where it is missing the program still
// starts and says which Windows it needs, instead of the system's missing-DLL message. Every ICU
// function the program calls (cmake/windows/icu.def) is a jump through a pointer filled here.
// No Windows header.
#pragma once

#include <string_view>

#include "base/result.h"

namespace tarnwick::win32 {

// The Windows the program needs, as said to the user when icu.dll cannot be used.
inline constexpr std::string_view kSystemIcuRequirement =
    "Windows 10 version 1903 (May 2019 Update) or later is needed";

// Loads icu.dll from the system folder only and finds every function the program calls. Done
// once, before main (the first call); later calls return the same outcome. The failure names
// the Windows needed and why the library could not be used. Until it succeeded no ICU function
// may be called. Any thread.
Result<void> load_system_icu();

}  // namespace tarnwick::win32

// Text across the Windows boundary: the shell speaks UTF-8, Windows UTF-16; and the system's own
// words for an error code.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tarnwick::win32 {

// UTF-8 to UTF-16 and back; invalid sequences become U+FFFD. Pure; any thread.
std::wstring to_wide(std::string_view text);
std::string to_utf8(std::wstring_view text);

// "<FormatMessageW text> (os error <code>)" for a system error code. Any thread.
std::string system_error_text(DWORD code);
// The same for the calling thread's last error.
std::string last_error_text();

}  // namespace tarnwick::win32

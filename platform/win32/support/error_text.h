// The system's words for a failure, for every Windows piece: Win32 error codes and HRESULTs, in
// the wording of os_error_text.h for error codes, and the usual hexadecimal one for HRESULTs.
// Any thread.
#pragma once

#include <windows.h>

#include <string>

namespace tarnwick::win32 {

// The system's message for `code` (FormatMessageW, in the user's language) in UTF-8, without
// its line break; "" when the system has none.
std::string system_message(DWORD code);

// "<the system's message> (os error <code>)" for a Win32 error code.
std::string win32_error_text(DWORD code);
// The same for the calling thread's last error.
std::string last_error_text();

// "<the system's message> (HRESULT 0x80070005)" for a failed call's HRESULT.
std::string hresult_text(HRESULT result);

}  // namespace tarnwick::win32

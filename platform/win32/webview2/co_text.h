// Strings WebView2 hands out (allocated with CoTaskMemAlloc) taken into UTF-8. Any thread.
#pragma once

#include <windows.h>

#include <string>

namespace tarnwick::win32 {

// The text as UTF-8; frees it. Null gives "".
std::string take_co_text(LPWSTR text);

}  // namespace tarnwick::win32

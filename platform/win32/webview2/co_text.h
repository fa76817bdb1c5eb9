// Strings WebView2 hands out (allocated with CoTaskMemAlloc) taken into UTF-8, and the text of a
// failed call's HRESULT. Any thread.
#pragma once

#include <windows.h>

#include <string>

namespace tarnwick::win32 {

// The text as UTF-8; frees it. Null gives "".
std::string take_co_text(LPWSTR text);

// "<the system's text> (os error <code>)" for a failed call's result.
std::string hresult_text(HRESULT result);

}  // namespace tarnwick::win32

// The window classes of the backend's windows: registered once per module under their names, and
// the message-only windows the event loop and the instance claim receive their messages with.
// Main thread only (the windows belong to the thread that makes them).
#pragma once

#include <windows.h>

#include <string_view>

#include "base/result.h"

namespace tarnwick::win32 {

// Registers `window_class`; a class of that name this module registered before counts as done.
// Fails with "<failure>: <the system's text>".
Result<void> register_window_class(const WNDCLASSEXW& window_class, std::string_view failure);

// A message-only window of the class `class_name`, registered here with `procedure` when it is
// not yet, with `owner` as its user data (GWLP_USERDATA) for the procedure to find. Fails with
// "cannot register the class of <what>: ..." or "cannot create <what>: ...".
Result<HWND> create_message_window(const wchar_t* class_name, WNDPROC procedure, void* owner,
                                   std::string_view what);

}  // namespace tarnwick::win32

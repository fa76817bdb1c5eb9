#include "platform/win32/window_class.h"

#include <string>

#include "platform/win32/support/error_text.h"

namespace tarnwick::win32 {

Result<void> register_window_class(const WNDCLASSEXW& window_class, std::string_view failure) {
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return fail(std::string(failure) + ": " + last_error_text());
  return success();
}

Result<HWND> create_message_window(const wchar_t* class_name, WNDPROC procedure, void* owner,
                                   std::string_view what) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = class_name;
  auto registered =
      register_window_class(window_class, "cannot register the class of " + std::string(what));
  if (!registered)
    return registered.take_error();
  HWND window =
      CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (window == nullptr)
    return fail("cannot create " + std::string(what) + ": " + last_error_text());
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  return window;
}

}  // namespace tarnwick::win32

#include "platform/win32/support/error_text.h"

#include <cstdio>

#include "platform/win32/support/os_error_text.h"
#include "platform/win32/support/wide_text.h"

namespace tarnwick::win32 {

std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string message;
  if (length != 0 && buffer != nullptr)
    message = to_utf8(std::wstring_view(buffer, length));
  if (buffer != nullptr)
    LocalFree(buffer);
  message.resize(without_trailing_blanks(message).size());
  return message;
}

std::string win32_error_text(DWORD code) {
  return os_error_text(system_message(code), code);
}

std::string last_error_text() {
  return win32_error_text(GetLastError());
}

std::string hresult_text(HRESULT result) {
  char code[24];
  std::snprintf(code, sizeof code, "(HRESULT 0x%08lX)",
                static_cast<unsigned long>(static_cast<DWORD>(result)));
  const std::string message = system_message(static_cast<DWORD>(result));
  return message.empty() ? std::string(code) : message + " " + code;
}

}  // namespace tarnwick::win32

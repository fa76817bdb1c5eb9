#include "platform/win32/support/system_function.h"

namespace tarnwick::win32 {

void* system_function_address(const wchar_t* library, const char* name) {
  HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr)
    return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(module, name));
}

}  // namespace tarnwick::win32

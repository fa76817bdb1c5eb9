// Functions of the system's DLLs that not every supported Windows has (or that have no import
// library), found at run time. Any thread.
#pragma once

#include <windows.h>

namespace tarnwick::win32 {

// The address of the export `name` (or an ordinal, through MAKEINTRESOURCEA) of the DLL
// `library`, taken from the system folder only: a file of that name beside the program or in the
// working folder is never loaded in its place. The DLL stays loaded. Null when the system has no
// such DLL or export; the thread's last error then says why.
void* system_function_address(const wchar_t* library, const char* name);

// The same, as a pointer to a function of type `Function`.
template <typename Function>
Function system_function(const wchar_t* library, const char* name) {
  return reinterpret_cast<Function>(system_function_address(library, name));
}

}  // namespace tarnwick::win32

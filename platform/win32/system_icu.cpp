// clang-format off
#include <windows.h>
// clang-format on

#include "platform/win32/system_icu.h"

#include <string>

#include "platform/win32/support/error_text.h"

// One pointer per ICU function, and the function itself as a jump through it: the callers link
// against these names as they would against icu.dll's import library.
extern "C" {
#define TARNWICK_ICU_FUNCTION(name) [[gnu::used]] void* tarnwick_icu_##name = nullptr;
#include "system_icu_functions.inc"
#undef TARNWICK_ICU_FUNCTION
}

#define TARNWICK_ICU_FUNCTION(name) \
  asm(".text\n"                     \
      ".globl " #name               \
      "\n"                          \
      ".p2align 4\n" #name          \
      ":\n"                         \
      "  jmp *tarnwick_icu_" #name "(%rip)\n");
#include "system_icu_functions.inc"
#undef TARNWICK_ICU_FUNCTION

namespace tarnwick::win32 {
namespace {

struct FunctionSlot {
  const char* name;
  void** pointer;
};

constexpr FunctionSlot kFunctionSlots[] = {
#define TARNWICK_ICU_FUNCTION(name) {#name, &tarnwick_icu_##name},
#include "system_icu_functions.inc"
#undef TARNWICK_ICU_FUNCTION
};

Result<void> load_once() {
  const std::string need = std::string(kSystemIcuRequirement) + ": ";
  // The system folder only: a file of that name beside the program or in the working folder is
  // never loaded in its place.
  HMODULE icu = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (icu == nullptr) {
    return fail(need +
                "the system's ICU library (icu.dll) could not be loaded: " + last_error_text());
  }
  for (const FunctionSlot& slot : kFunctionSlots) {
    FARPROC function = GetProcAddress(icu, slot.name);
    if (function == nullptr) {
      return fail(need + "the system's ICU library (icu.dll) has no function " + slot.name + ": " +
                  last_error_text());
    }
    *slot.pointer = reinterpret_cast<void*>(function);
  }
  return success();  // icu.dll stays loaded for the life of the process
}

// Before main, so that nothing can call ICU before the pointers are set.
[[maybe_unused]] const bool g_loaded_at_start = load_system_icu().ok();

}  // namespace

Result<void> load_system_icu() {
  static const Result<void> outcome = load_once();
  return outcome;
}

}  // namespace tarnwick::win32

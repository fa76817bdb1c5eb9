// Functions of the system's DLLs found at run time, run under Wine.
#include "platform/win32/support/system_function.h"

#include <gtest/gtest.h>

namespace tarnwick::win32 {
namespace {

TEST(SystemFunction, FindsWhatTheSystemHasAndNothingElse) {
  using ProcessIdFunction = DWORD(WINAPI*)();
  auto process_id = system_function<ProcessIdFunction>(L"kernel32.dll", "GetCurrentProcessId");
  ASSERT_NE(process_id, nullptr);
  EXPECT_EQ(process_id(), GetCurrentProcessId());

  struct Case {
    const char* name;
    const wchar_t* library;
    const char* function;
  };
  for (const Case& c : {Case{"no such function", L"kernel32.dll", "TarnwickNoSuchFunction"},
                        Case{"no such library", L"tarnwick-no-such-library.dll", "Anything"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(system_function_address(c.library, c.function), nullptr);
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  }
}

}  // namespace
}  // namespace tarnwick::win32

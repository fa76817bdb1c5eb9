// run_on_thread_with_stack for Windows: CreateThread with the stack reserved at that size, named
// with SetThreadDescription where the system has it.
#include <windows.h>

#include <string>

#include "platform/win32/support/error_text.h"
#include "platform/win32/support/system_function.h"
#include "platform/win32/support/wide_text.h"
#include "shell/stack_thread.h"

namespace tarnwick::shell {
namespace {

// Owned by the stack frame of run_on_thread_with_stack, which waits for the thread to end before
// the frame goes away.
struct ThreadStart {
  std::function<void()> body;
  std::wstring name;
};

using SetDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);

DWORD WINAPI thread_main(LPVOID parameter) {
  auto* start = static_cast<ThreadStart*>(parameter);
  if (auto describe =
          win32::system_function<SetDescriptionFunction>(L"kernel32.dll", "SetThreadDescription")) {
    describe(GetCurrentThread(), start->name.c_str());
  }
  start->body();
  return 0;
}

}  // namespace

Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::string_view name,
                                      std::function<void()> body) {
  ThreadStart start{std::move(body), win32::to_wide(name)};
  HANDLE thread = CreateThread(nullptr, stack_bytes, &thread_main, &start,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr)
    return fail(win32::last_error_text());
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return success();
}

}  // namespace tarnwick::shell

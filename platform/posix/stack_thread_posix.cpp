// POSIX threads with an explicit stack size.
#include <pthread.h>

#include <cstring>
#include <string>

#include "shell/stack_thread.h"

namespace tarnwick::shell {
namespace {

// Lives on the stack of run_on_thread_with_stack, and the new thread reads it through a pointer.
// It stays valid because that function joins the thread before it returns.
struct ThreadStart {
  std::function<void()> body;
  std::string name;
};

void* thread_main(void* argument) {
  auto* start = static_cast<ThreadStart*>(argument);
#if defined(__linux__)
  // Linux keeps at most 15 bytes of a thread's name.
  pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
#endif
  start->body();
  return nullptr;
}

std::string system_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

}  // namespace

Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::string_view name,
                                      std::function<void()> body) {
  pthread_attr_t attributes;
  if (int code = pthread_attr_init(&attributes); code != 0)
    return fail(system_error_text(code));
  ThreadStart start{std::move(body), std::string(name)};
  pthread_t thread;
  int code = pthread_attr_setstacksize(&attributes, stack_bytes);
  if (code == 0)
    code = pthread_create(&thread, &attributes, thread_main, &start);
  pthread_attr_destroy(&attributes);
  if (code != 0)
    return fail(system_error_text(code));
  pthread_join(thread, nullptr);
  return success();
}

}  // namespace tarnwick::shell

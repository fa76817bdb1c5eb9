#include "shell/thread_check.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "shell/platform.h"

namespace tarnwick::shell {
namespace {

std::mutex g_handler_mutex;
WrongThreadHandler g_handler;  // under g_handler_mutex

}  // namespace

WrongThreadHandler set_wrong_thread_handler(WrongThreadHandler handler) {
  std::lock_guard lock(g_handler_mutex);
  return std::exchange(g_handler, std::move(handler));
}

void report_wrong_thread(std::string_view call) {
  WrongThreadHandler handler;
  {
    std::lock_guard lock(g_handler_mutex);
    handler = g_handler;
  }
  if (handler) {
    handler(call);
    return;
  }
  std::fprintf(stderr, "tarnwick: %.*s called off the main thread\n", static_cast<int>(call.size()),
               call.data());
  std::abort();
}

void MainThreadChecker::check_now(std::string_view call) const {
  if (!m_loop->is_main_thread())
    report_wrong_thread(call);
}

}  // namespace tarnwick::shell

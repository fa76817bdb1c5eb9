// The stop request on Windows: the console's control handler (it runs on a thread the system
// starts for it) releases the semaphore the waiting thread blocks on.
#include <windows.h>

#include <semaphore>

#include "examples/service/stop_request.h"

namespace tarnwick::standin {
namespace {

std::binary_semaphore g_stop{0};

BOOL WINAPI on_console_control(DWORD) {
  g_stop.release();
  return TRUE;
}

}  // namespace

void block_stop_signals() {
  SetConsoleCtrlHandler(on_console_control, TRUE);
}

void wait_for_stop_request() {
  g_stop.acquire();
}

void wake_stop_waiter(std::thread&) {
  g_stop.release();
}

}  // namespace tarnwick::standin

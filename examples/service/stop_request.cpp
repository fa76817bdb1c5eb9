// The stop request on Linux: SIGINT and SIGTERM are blocked in every thread and taken by one
// waiting thread with sigwait, so no handler runs at an arbitrary point.
#include "examples/service/stop_request.h"

#include <pthread.h>

#include <csignal>

namespace tarnwick::standin {
namespace {

sigset_t stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

void block_stop_signals() {
  const sigset_t signals = stop_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

void wait_for_stop_request() {
  const sigset_t signals = stop_signals();
  int signal_number = 0;
  sigwait(&signals, &signal_number);
}

void wake_stop_waiter(std::thread& waiter) {
  pthread_kill(waiter.native_handle(), SIGTERM);
}

}  // namespace tarnwick::standin

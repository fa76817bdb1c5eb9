// The request to stop the stand-in: SIGINT or SIGTERM on Linux; Ctrl+C, Ctrl+Break or the
// console closing on Windows. One thread waits for it; block_stop_signals() must be called on
// the main thread before any other thread starts, and wake_stop_waiter() ends the wait without
// a request (the server ended by itself).
#pragma once

#include <thread>

namespace tarnwick::standin {

void block_stop_signals();
// Blocks the calling thread until a stop is requested or wake_stop_waiter() is called.
void wait_for_stop_request();
// Ends wait_for_stop_request() on `waiter`, the thread that waits.
void wake_stop_waiter(std::thread& waiter);

}  // namespace tarnwick::standin

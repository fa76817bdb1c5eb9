// Which thread owns the toolkit, and how other threads hand it work. The thread that set up
// the backend is the toolkit's thread until the event loop runs; then it is the loop's thread.
#pragma once

#include <functional>

namespace tarnwick::gtk {

// Records the calling thread as the toolkit's thread. Called by the backend's set-up and by
// the event loop when it starts.
void remember_toolkit_thread();

// Whether the caller is the toolkit's thread. Any thread.
bool on_toolkit_thread();

// Runs `task` on the toolkit's thread: at once when called there, otherwise from an idle
// callback of the default main context. Any thread.
void run_on_toolkit_thread(std::function<void()> task);

}  // namespace tarnwick::gtk

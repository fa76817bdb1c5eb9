// Which thread owns the toolkit, and how other threads hand it the release of toolkit objects.
// The thread that sets up the backend is the toolkit's thread and the event loop's main thread;
// it is named once, before any worker starts. Work for the shell goes through the event loop's
// queue; this hand-over is for the toolkit's own clean-up, which must also happen after the
// loop stopped taking tasks.
#pragma once

#include <functional>

namespace tarnwick::gtk {

// Records the calling thread as the toolkit's thread. Called by the backend's set-up, on the
// thread that then runs the event loop.
void remember_toolkit_thread();

// Whether the caller is the toolkit's thread. Any thread.
bool on_toolkit_thread();

// Runs `task` on the toolkit's thread: at once when called there, otherwise from an idle
// callback of the default main context. Any thread.
void run_on_toolkit_thread(std::function<void()> task);

}  // namespace tarnwick::gtk

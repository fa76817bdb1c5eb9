// COM on the threads that need it: the launcher (ShellExecuteExW may hand the request to shell
// extensions) and the notifier run on the worker pool's threads, which the shell creates without
// knowing about COM. Each such thread is set up once, the first time it needs COM, and released
// when it ends.
#pragma once

namespace tarnwick::win32 {

// Initialises COM (single-threaded apartment, no OLE1 DDE) on the calling thread unless done
// before; a thread that already has another apartment keeps it. Any thread.
void ensure_com_on_this_thread();

}  // namespace tarnwick::win32

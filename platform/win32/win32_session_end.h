// The end of the Windows session and the closing of the program's console, heard for the event
// loop. Windows ends the process as soon as the program has answered WM_ENDSESSION, or has
// returned from its console handler for a close, logoff or shutdown: so those answers wait until
// the program has ended in order (the loop's stop request handler has run, the loop has stopped
// and what the shell cleans up after it is gone, which the loop's destruction marks).
//
// The session's messages reach top-level windows only, not the loop's message-only window, and
// an answer that waits cannot wait on the main thread, which does the cleaning up: a hidden
// top-level window on a thread of its own hears them. Console events arrive on threads the system
// makes, possibly after the loop is gone; they reach the loop through a relay that outlives it
// (stop_request_relay.h).
#pragma once

#include <functional>
#include <memory>

#include "base/result.h"

namespace tarnwick::win32 {

// The window class of the hidden window that hears the session's end.
inline constexpr wchar_t kSessionEndWindowClass[] = L"TarnwickSessionEnd";

// Created and destroyed by the event loop on the main thread; one at a time per process.
class SessionEndWatcher {
 public:
  // Hands each request to end the program to `request_stop` (which only queues the loop's stop
  // request handler, from any thread) until the watcher goes. Fails when another watcher exists
  // or the window or its thread cannot be made.
  static Result<std::unique_ptr<SessionEndWatcher>> start(std::function<void()> request_stop);
  // No request reaches `request_stop` once this has begun; the answers waiting for the end
  // return (the program has ended in order), and the window and its thread go.
  ~SessionEndWatcher();
  SessionEndWatcher(const SessionEndWatcher&) = delete;
  SessionEndWatcher& operator=(const SessionEndWatcher&) = delete;

 private:
  SessionEndWatcher() = default;
  struct Thread;
  std::unique_ptr<Thread> m_thread;
};

// Hands a request to end the program to the loop of the watcher, if one exists, without waiting:
// for windows of the main thread, which must not wait for an end they take part in. Any thread.
void request_program_stop();

}  // namespace tarnwick::win32

// A thread of its own in a COM apartment of a fixed kind, running the tasks handed to it one at a
// time, in order. The apartment is entered when the thread starts and left on the thread itself
// before it ends (never from a thread-local destructor, which runs under the loader lock), so a
// task always finds the same apartment, whatever the calling thread has. The thread also
// dispatches window messages while it waits, as a single-threaded apartment must.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/win32/support/com_apartment.h"

namespace tarnwick::win32 {

// Any thread may call run(); the destructor must not run on the thread itself.
class ApartmentThread {
 public:
  // How the thread enters its apartment (CoInitializeEx, RoInitialize...) and leaves it again;
  // leave() runs only when enter() succeeded.
  struct Apartment {
    std::function<HRESULT()> enter;
    std::function<void()> leave;
  };

  // Enters and leaves an apartment of `kind` (com_apartment.h).
  explicit ApartmentThread(ApartmentKind kind);
  explicit ApartmentThread(Apartment apartment);
  // Runs the tasks handed over before, then leaves the apartment and ends the thread.
  ~ApartmentThread();
  ApartmentThread(const ApartmentThread&) = delete;
  ApartmentThread& operator=(const ApartmentThread&) = delete;

  // Runs `task` on the thread and returns once it has run. The task gets enter()'s outcome.
  // Called on the thread itself, runs the task at once.
  void run(const std::function<void(HRESULT entered)>& task);

 private:
  void main();

  Apartment m_apartment;
  std::mutex m_mutex;
  std::deque<std::function<void()>> m_tasks;  // guarded by m_mutex
  bool m_stopping = false;                    // guarded by m_mutex
  HRESULT m_entered = E_PENDING;              // set on the thread before the first task
  HANDLE m_wake = nullptr;                    // auto-reset: tasks or the stop are waiting
  std::thread m_thread;                       // last: starts after the members above exist
};

}  // namespace tarnwick::win32

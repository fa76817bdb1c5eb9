// COM on the main thread: a single-threaded apartment (the web views and the task dialog need
// one) entered when the platform is made and left when it goes, on that thread. Worker threads
// never get COM from here: the launcher and the notifier each run their requests on a thread of
// their own in the apartment they need (apartment_thread.h).
#pragma once

#include <windows.h>

namespace tarnwick::win32 {

// Enters a single-threaded apartment (no OLE1 DDE) on the constructing thread and leaves it in
// the destructor, which must run on the same thread. A thread that already has another
// apartment keeps it. Not a thread-local object: its destructor runs at a known point, never
// under the loader lock at thread or process exit.
class ComApartmentScope {
 public:
  ComApartmentScope();
  ~ComApartmentScope();
  ComApartmentScope(const ComApartmentScope&) = delete;
  ComApartmentScope& operator=(const ComApartmentScope&) = delete;

 private:
  bool m_entered = false;
};

}  // namespace tarnwick::win32

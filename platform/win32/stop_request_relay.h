// Carries the system's requests to end the program from whichever thread the system makes them
// on to the one receiver that takes them (the event loop), while that receiver exists. Windows
// calls a console handler on a thread of its own, and may do so while the event loop is being
// destroyed or after it is gone: the relay outlives the loop, and once detach() has returned no
// request touches the receiver any more. No Windows header: tested on every build.
#pragma once

#include <functional>
#include <mutex>

namespace tarnwick::win32 {

// Any thread may call every member.
class StopRequestRelay {
 public:
  // Hands the requests to `receiver` from now on. False (and `receiver` unused) while another
  // receiver is attached.
  bool attach(std::function<void()> receiver);
  // Hands no more requests on. Returns once a request being handed on meanwhile has been, so that
  // the receiver may be destroyed right after. Called by the receiver's owner, not from inside
  // the receiver.
  void detach();
  // Hands one request to the receiver, which must only queue it and never block. False when no
  // receiver is attached (not yet, or no more): then nothing is touched.
  bool forward();

 private:
  std::mutex m_mutex;
  std::function<void()> m_receiver;  // guarded by m_mutex
};

}  // namespace tarnwick::win32

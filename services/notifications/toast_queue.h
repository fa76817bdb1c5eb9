// The toasts that wait for their turn to be handed to the system, in the order their notify
// calls were accepted. A call takes its place in the line when it is accepted (before its
// options are read, on a worker) and fills it with its toast, or gives it up when the call
// fails; the delivery takes toasts from the front, waiting for the front place to be filled, so
// toasts leave in the order the places were taken whichever worker read them first.
//
// Bounded by memory: at most `max_toasts` places and `max_bytes` of waiting toasts (bytes_of()).
// Past the bound a call is refused with kFullText, so the page learns it; nothing taken in is
// dropped, except by close(), when the program ends. A queue with no toast waiting takes any
// one toast, whatever its size: it is already held by the call that brought it.
//
// Any thread; one mutex guards everything. pop() has one caller, the delivery.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "services/notifications/toast_description.h"

namespace tarnwick::notifications {

class ToastQueue {
 public:
  struct Bound {
    std::size_t max_toasts = 0;
    std::size_t max_bytes = 0;
  };
  // A place in the line, as reserve() hands it out.
  using Ticket = std::uint64_t;

  static constexpr std::string_view kFullText = "too many notifications are waiting to be shown";
  static constexpr std::string_view kClosedText = "the application is shutting down";

  explicit ToastQueue(Bound bound) : m_bound(bound) {}
  ToastQueue(const ToastQueue&) = delete;
  ToastQueue& operator=(const ToastQueue&) = delete;

  // What one waiting toast counts against the byte bound: its texts and a fixed share for the
  // entry itself.
  static std::size_t bytes_of(const ToastDescription& toast);

  // Takes the next place at the back. Fails with kFullText when max_toasts places are taken,
  // with kClosedText after close().
  Result<Ticket> reserve();
  // Puts `toast` in its place. Fails, giving the place up, with kFullText when the toast would
  // take the waiting toasts past max_bytes, with kClosedText after close().
  Result<void> fill(Ticket ticket, ToastDescription toast);
  // Gives a place up (its call failed); the delivery skips it.
  void cancel(Ticket ticket);

  // Waits until the front place holds a toast and takes it out; nullopt once close() was
  // called. The toast counts as in hand until the next pop() or close(): the caller delivers
  // it in between. One caller at a time.
  std::optional<ToastDescription> pop();

  // Ends the queue: waiting toasts are discarded, a waiting pop() returns nullopt, and later
  // calls are refused. Later calls of close() do nothing.
  void close();

  // Places taken and not yet popped or given up.
  std::size_t size() const;
  // Places taken and not given up, and the toast in hand: what is still to be delivered.
  std::size_t unfinished() const;
  // Bytes of the toasts waiting (bytes_of()).
  std::size_t bytes() const;

 private:
  struct Place {
    enum class State { kReserved, kFilled, kCancelled };
    State state = State::kReserved;
    std::optional<ToastDescription> toast;
    std::size_t bytes = 0;
  };

  // The place of `ticket`, or null when it has left the line. Called with the mutex held.
  Place* find(Ticket ticket);
  // Removes given-up places from the front. Called with the mutex held.
  void drop_cancelled_front();

  const Bound m_bound;
  mutable std::mutex m_mutex;
  std::condition_variable m_front_changed;
  std::deque<Place> m_places;
  Ticket m_front_ticket = 0;      // the ticket of m_places.front()
  std::size_t m_live_places = 0;  // reserved or filled
  std::size_t m_bytes = 0;
  bool m_in_hand = false;  // pop() handed a toast out and has not been called again
  bool m_closed = false;
};

}  // namespace tarnwick::notifications

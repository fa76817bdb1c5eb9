#include "services/notifications/toast_queue.h"

#include <utility>

namespace tarnwick::notifications {
namespace {

// What a waiting toast costs beyond its texts: the entry, the strings' own parts, the
// allocations.
constexpr std::size_t kEntryBytes = 256;

std::size_t text_bytes(const std::optional<std::string>& text) {
  return text ? text->size() : 0;
}

}  // namespace

std::size_t ToastQueue::bytes_of(const ToastDescription& toast) {
  return kEntryBytes + text_bytes(toast.app_id) + text_bytes(toast.title) + text_bytes(toast.body) +
         text_bytes(toast.sound);
}

Result<ToastQueue::Ticket> ToastQueue::reserve() {
  std::lock_guard lock(m_mutex);
  if (m_closed)
    return fail(std::string(kClosedText));
  if (m_live_places >= m_bound.max_toasts)
    return fail(std::string(kFullText));
  m_places.emplace_back();
  ++m_live_places;
  return m_front_ticket + m_places.size() - 1;
}

Result<void> ToastQueue::fill(Ticket ticket, ToastDescription toast) {
  std::lock_guard lock(m_mutex);
  Place* place = find(ticket);
  if (place == nullptr || place->state != Place::State::kReserved) {
    return fail(std::string(m_closed ? kClosedText : kFullText));
  }
  const std::size_t bytes = bytes_of(toast);
  if (m_bytes > 0 && m_bytes + bytes > m_bound.max_bytes) {
    place->state = Place::State::kCancelled;
    --m_live_places;
    drop_cancelled_front();
    return fail(std::string(kFullText));
  }
  place->state = Place::State::kFilled;
  place->toast = std::move(toast);
  place->bytes = bytes;
  m_bytes += bytes;
  if (place == &m_places.front())
    m_front_changed.notify_all();
  return success();
}

void ToastQueue::cancel(Ticket ticket) {
  std::lock_guard lock(m_mutex);
  Place* place = find(ticket);
  if (place == nullptr || place->state != Place::State::kReserved)
    return;
  place->state = Place::State::kCancelled;
  --m_live_places;
  drop_cancelled_front();
}

std::optional<ToastDescription> ToastQueue::pop() {
  std::unique_lock lock(m_mutex);
  m_in_hand = false;
  m_front_changed.wait(lock, [this] {
    return m_closed || (!m_places.empty() && m_places.front().state == Place::State::kFilled);
  });
  if (m_closed)
    return std::nullopt;
  Place& front = m_places.front();
  std::optional<ToastDescription> toast = std::move(front.toast);
  m_bytes -= front.bytes;
  --m_live_places;
  m_places.pop_front();
  ++m_front_ticket;
  drop_cancelled_front();
  m_in_hand = true;
  return toast;
}

void ToastQueue::close() {
  std::lock_guard lock(m_mutex);
  if (m_closed)
    return;
  m_closed = true;
  m_front_ticket += m_places.size();
  m_places.clear();
  m_live_places = 0;
  m_bytes = 0;
  m_in_hand = false;
  m_front_changed.notify_all();
}

std::size_t ToastQueue::size() const {
  std::lock_guard lock(m_mutex);
  return m_live_places;
}

std::size_t ToastQueue::unfinished() const {
  std::lock_guard lock(m_mutex);
  return m_live_places + (m_in_hand ? 1 : 0);
}

std::size_t ToastQueue::bytes() const {
  std::lock_guard lock(m_mutex);
  return m_bytes;
}

ToastQueue::Place* ToastQueue::find(Ticket ticket) {
  if (ticket < m_front_ticket || ticket - m_front_ticket >= m_places.size())
    return nullptr;
  return &m_places[ticket - m_front_ticket];
}

void ToastQueue::drop_cancelled_front() {
  bool dropped = false;
  while (!m_places.empty() && m_places.front().state == Place::State::kCancelled) {
    m_places.pop_front();
    ++m_front_ticket;
    dropped = true;
  }
  // The new front may already hold its toast.
  if (dropped)
    m_front_changed.notify_all();
}

}  // namespace tarnwick::notifications

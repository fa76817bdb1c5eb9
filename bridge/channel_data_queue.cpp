/*
 * Holds bodies under numeric ids until the document they were queued for takes them. push adds a
 * body's size to a running total, while take, discard and drop_webview remove entries through
 * erase_locked, which subtracts that size again. The map and the total change together under the
 * mutex, so m_queued_bytes stays the sum of the stored sizes. The id counter lives outside the
 * queue and is shared by the process.
 */
#include "bridge/channel_data_queue.h"

#include <atomic>
#include <iterator>

namespace tarnwick::bridge {

ChannelBody ChannelBody::json(std::string text) {
  ChannelBody body;
  body.kind = Kind::kJson;
  body.json_text = std::move(text);
  return body;
}

ChannelBody ChannelBody::raw(Bytes bytes) {
  ChannelBody body;
  body.kind = Kind::kBytes;
  // A fresh body starts out with the text "null", which a raw body must not carry.
  body.json_text.clear();
  body.bytes = std::move(bytes);
  return body;
}

CallOutcome ChannelBody::to_outcome() && {
  return kind == Kind::kJson ? CallOutcome::ok_json_text(std::move(json_text))
                             : CallOutcome::ok_bytes(std::move(bytes));
}

std::uint32_t next_channel_data_id() {
  static std::atomic<std::uint32_t> next_id{0};
  // Relaxed order is enough, since the counter only has to hand out numbers and publishes no other
  // data.
  return next_id.fetch_add(1, std::memory_order_relaxed);
}

std::optional<std::uint32_t> ChannelDataQueue::push(ChannelBody body, BodyOwner owner) {
  const std::size_t size = body.size();
  std::lock_guard lock(m_mutex);
  // The total never exceeds the cap, so this subtraction cannot wrap, whereas adding a huge size
  // to the total could. With a cap of 100 and 90 bytes queued, a body of 10 fits and one of 11 is
  // refused.
  if (size > m_byte_cap - m_queued_bytes)
    return std::nullopt;
  const std::uint32_t id = next_channel_data_id();
  if (auto it = m_bodies.find(id); it != m_bodies.end()) {
    // The counter wrapped onto a body that was never fetched: the new body replaces it.
    erase_locked(it);
  }
  m_bodies.emplace(id, Entry{std::move(body), std::move(owner)});
  m_queued_bytes += size;
  return id;
}

ChannelBody ChannelDataQueue::erase_locked(
    std::unordered_map<std::uint32_t, Entry>::iterator entry) {
  // The body is moved out before its entry is destroyed, and the size is then read from the
  // moved-out body.
  ChannelBody body = std::move(entry->second.body);
  m_bodies.erase(entry);
  m_queued_bytes -= body.size();
  return body;
}

std::optional<ChannelBody> ChannelDataQueue::take(std::uint32_t id, const BodyOwner& requester) {
  std::lock_guard lock(m_mutex);
  auto it = m_bodies.find(id);
  if (it == m_bodies.end() || !(it->second.owner == requester))
    return std::nullopt;
  return erase_locked(it);
}

void ChannelDataQueue::discard(std::uint32_t id, const BodyOwner& owner) {
  std::lock_guard lock(m_mutex);
  auto it = m_bodies.find(id);
  if (it != m_bodies.end() && it->second.owner == owner)
    erase_locked(it);
}

void ChannelDataQueue::drop_webview(std::string_view webview_label) {
  std::lock_guard lock(m_mutex);
  for (auto it = m_bodies.begin(); it != m_bodies.end();) {
    // The successor is found first because erasing invalidates the iterator to the erased entry;
    // iterators to other entries stay valid.
    auto next = std::next(it);
    if (it->second.owner.webview_label == webview_label)
      erase_locked(it);
    it = next;
  }
}

std::size_t ChannelDataQueue::queued_bytes() const {
  std::lock_guard lock(m_mutex);
  return m_queued_bytes;
}

}  // namespace tarnwick::bridge

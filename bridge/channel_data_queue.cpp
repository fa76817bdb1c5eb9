#include "bridge/channel_data_queue.h"

#include <atomic>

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
  return next_id.fetch_add(1, std::memory_order_relaxed);
}

std::optional<std::uint32_t> ChannelDataQueue::push(ChannelBody body) {
  const std::size_t size = body.size();
  std::lock_guard lock(m_mutex);
  if (size > m_byte_cap - m_queued_bytes)
    return std::nullopt;
  const std::uint32_t id = next_channel_data_id();
  auto it = m_bodies.find(id);
  if (it != m_bodies.end()) {
    // The counter wrapped onto a body that was never fetched: the new body replaces it.
    m_queued_bytes -= it->second.size();
    it->second = std::move(body);
  } else {
    m_bodies.emplace(id, std::move(body));
  }
  m_queued_bytes += size;
  return id;
}

std::optional<ChannelBody> ChannelDataQueue::take(std::uint32_t id) {
  std::lock_guard lock(m_mutex);
  auto it = m_bodies.find(id);
  if (it == m_bodies.end())
    return std::nullopt;
  ChannelBody body = std::move(it->second);
  m_bodies.erase(it);
  m_queued_bytes -= body.size();
  return body;
}

std::size_t ChannelDataQueue::queued_bytes() const {
  std::lock_guard lock(m_mutex);
  return m_queued_bytes;
}

}  // namespace tarnwick::bridge

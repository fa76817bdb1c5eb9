// Bodies too large to travel inside an evaluated script wait here, under a data id, until the
// page fetches them with the channel fetch command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bridge/page_call.h"

namespace tarnwick::bridge {

// A body sent to the page: JSON text or raw bytes. A plain value.
struct ChannelBody {
  enum class Kind { kJson, kBytes };
  Kind kind = Kind::kJson;
  std::string json_text = "null";  // kJson
  Bytes bytes;                     // kBytes

  static ChannelBody json(std::string text);
  static ChannelBody raw(Bytes bytes);
  // The body as a command outcome (ok with JSON text or with bytes).
  CallOutcome to_outcome() &&;
  std::size_t size() const { return kind == Kind::kJson ? json_text.size() : bytes.size(); }
};

// The next data id from the one process-wide counter: starts at 0, wraps at 2^32.
std::uint32_t next_channel_data_id();

// The document a queued body was produced for: only that document of that web view may fetch
// it.
struct BodyOwner {
  std::string webview_label;
  std::uint64_t document = 0;
  friend bool operator==(const BodyOwner&, const BodyOwner&) = default;
};

// Any thread may use it; guarded by its own mutex. Memory is bounded: when a body would bring
// the queued bytes above the cap, push() refuses it, so a page that never fetches cannot make
// the host grow without bound. A body belongs to the document it was queued for; the shell
// drops a web view's bodies when its document changes or it closes, so bodies nobody will
// fetch do not pile up towards the cap.
class ChannelDataQueue {
 public:
  static constexpr std::size_t kDefaultByteCap = std::size_t{256} * 1024 * 1024;
  static constexpr std::string_view kFullText = "channel data queue is full";

  explicit ChannelDataQueue(std::size_t byte_cap = kDefaultByteCap) : m_byte_cap(byte_cap) {}

  // Queues the body for `owner` under a new data id; nullopt (and no id taken) when over the
  // byte cap.
  std::optional<std::uint32_t> push(ChannelBody body, BodyOwner owner);
  // Removes and returns the body queued under the id when `requester` owns it; nullopt (and
  // the body stays) when there is none or it belongs to another web view or document.
  std::optional<ChannelBody> take(std::uint32_t id, const BodyOwner& requester);
  // Removes the body queued under the id for `owner`, if it is still there.
  void discard(std::uint32_t id, const BodyOwner& owner);
  // Drops every body queued for this web view, whichever its document.
  void drop_webview(std::string_view webview_label);
  // Bytes held now.
  std::size_t queued_bytes() const;

 private:
  struct Entry {
    ChannelBody body;
    BodyOwner owner;
  };
  // Takes the entry out; the caller holds the lock.
  ChannelBody erase_locked(std::unordered_map<std::uint32_t, Entry>::iterator entry);

  const std::size_t m_byte_cap;
  mutable std::mutex m_mutex;
  std::size_t m_queued_bytes = 0;
  std::unordered_map<std::uint32_t, Entry> m_bodies;
};

}  // namespace tarnwick::bridge

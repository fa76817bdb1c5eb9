// The "event" service: pages listen for named events and emit them to each other; the shell
// emits its window events through it. It keeps the host's record of every page listener (event
// name, web view, listener id, target) and evaluates the scripts that keep the page registry
// in step and deliver events.
//
// Window events (emit_window_event) reach the listeners registered from a web view of that
// window, whatever their target, and the listeners elsewhere whose target an emission to
// Window{label} selects (see event_target_selects); listeners with target Any in other
// windows do not hear them. Events for everyone use emit().
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge_host.h"
#include "bridge/event_target.h"
#include "bridge/service.h"

namespace tarnwick::bridge {

// handle() runs on the dispatching thread; the emit members and the queries may be called from
// any thread. The listener records are guarded by their own mutex, never held while scripts
// are evaluated.
class EventService : public Service {
 public:
  explicit EventService(BridgeHost& host) : m_host(host) {}

  std::string_view name() const override;
  // Commands: listen, unlisten, emit, emit_to.
  bool handle(CommandCall& call) override;

  // Delivers to every listener of the event.
  void emit(std::string_view event, const Json& payload);
  // Delivers to the listeners with target Any and those the target selects.
  void emit_to(const EventTarget& target, std::string_view event, const Json& payload);
  // Delivers a window's own event (see above).
  void emit_window_event(std::string_view window_label, std::string_view event,
                         const Json& payload);

  // Whether a page listener for the event was registered from this web view.
  bool has_listener(std::string_view webview_label, std::string_view event) const;
  // Whether a page listener for the event was registered from a web view of this window.
  bool has_window_listener(std::string_view window_label, std::string_view event) const;
  // Forgets every listener registered from this web view: its main frame committed a new
  // document, or it was destroyed. A page's listeners, and the close-request veto that comes
  // with them, end with the document that registered them.
  void drop_webview(std::string_view webview_label);

 private:
  struct Listener {
    std::uint32_t id = 0;
    EventTarget target;
    std::string window_label;
    std::uint64_t document = 0;  // the document that registered it
  };
  // Event name -> web view label -> listeners in registration order.
  using Registry =
      std::map<std::string, std::map<std::string, std::vector<Listener>, std::less<>>, std::less<>>;
  template <typename Select>
  void deliver(std::string_view event, const Json& payload, Select select);

  void listen(CommandCall& call);
  void unlisten(CommandCall& call);
  void emit_command(CommandCall& call, bool to_target);

  BridgeHost& m_host;
  mutable std::mutex m_mutex;
  Registry m_listeners;
  std::atomic<std::uint32_t> m_next_listener_id{1};
};

}  // namespace tarnwick::bridge

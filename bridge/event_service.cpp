/*
 * Keeps a registry of page listeners and turns page commands and host emissions into scripts run
 * in the web views concerned. A command goes through handle(), which reads its arguments, updates
 * or queries the registry and answers through the call's responder. The emit members differ only
 * in the predicate they give deliver(), which picks the listeners. The registry is touched only
 * under m_mutex, and scripts are evaluated after the lock is released, from copied labels and ids.
 * drop_webview() has to run when a web view changes document, or records of the old page would
 * linger.
 */
#include "bridge/event_service.h"

#include <algorithm>

#include "bridge/arguments.h"
#include "bridge/event_name.h"
#include "bridge/page_api.h"
#include "bridge/script_escape.h"

namespace tarnwick::bridge {
namespace {

constexpr std::string_view kServiceName = "event";

// Joins the string conversion and the name check in one reader, so listen, unlisten and the emit
// commands reject a bad name before they touch the registry or build a script.
Result<std::string> read_event_name_value(const Json& value) {
  auto name = read_string_value(value);
  if (!name)
    return name;
  if (auto checked = check_event_name(*name); !checked)
    return checked.take_error();
  return name;
}

std::string global(std::string_view name) {
  return "window[" + js_string_literal(name) + "]";
}

// Adds the listener to the page's own registry, creating the outer and per-event objects on first
// use. They have no prototype because a permitted name such as "toString" would otherwise find an
// inherited member and look as if it were already registered.
std::string listen_script(std::string_view event, std::uint32_t listener_id,
                          const EventTarget& target, std::uint32_t handler) {
  const std::string registry = global(page_api::kListenersObject);
  return "(function () { var registry = " + registry +
         "; if (!registry) { registry = Object.create(null); " + registry +
         " = registry; } var name = " + js_string_literal(event) +
         "; if (!registry[name]) { registry[name] = Object.create(null); } "
         "Object.defineProperty(registry[name], " +
         std::to_string(listener_id) +
         ", { value: { target: " + script_json_value(target.to_json()) +
         ", handlerId: " + std::to_string(handler) +
         " }, configurable: true, enumerable: true, writable: true }); })();";
}

// Looks the handler id up in the page's registry, since the unlisten command carries only the
// listener id. Each lookup is guarded, so an unknown event or id makes the script do nothing.
std::string unlisten_script(std::string_view event, std::uint32_t listener_id) {
  return "(function () { var registry = " + global(page_api::kListenersObject) +
         "; var listeners = registry && registry[" + js_string_literal(event) +
         "]; var listener = listeners && listeners[" + std::to_string(listener_id) +
         "]; if (listener) { " + global(page_api::kBridgeObject) +
         ".unregisterCallback(listener.handlerId); } })();";
}

// Makes one call that carries the event record once and all the listener ids together: ids 3 and 7
// become the array [3,7]. A page that has not defined the deliver function ignores the event.
std::string delivery_script(std::string_view event, const Json& payload,
                            const std::vector<std::uint32_t>& listener_ids) {
  Json record = {{"event", std::string(event)}, {"payload", payload}};
  std::string ids = "[";
  for (std::size_t i = 0; i < listener_ids.size(); ++i) {
    if (i > 0)
      ids += ',';
    ids += std::to_string(listener_ids[i]);
  }
  ids += ']';
  return "(function () { var deliver = " + global(page_api::kListenersFunction) +
         "; if (typeof deliver === \"function\") { deliver(" + script_json_value(record) + ", " +
         ids + "); } })();";
}

}  // namespace

std::string_view EventService::name() const {
  return kServiceName;
}

// Returns false, with the responder unused, only for an unknown command. A recognised command
// returns true even when its arguments were rejected.
bool EventService::handle(CommandCall& call) {
  if (call.command == "listen") {
    listen(call);
  } else if (call.command == "unlisten") {
    unlisten(call);
  } else if (call.command == "emit") {
    emit_command(call, false);
  } else if (call.command == "emit_to") {
    emit_command(call, true);
  } else {
    return false;
  }
  return true;
}

// All arguments are read before an id is taken or a record stored, so a rejected call leaves no
// trace in the registry.
void EventService::listen(CommandCall& call) {
  auto event = read_arg<std::string>(call, "event", read_event_name_value);
  if (!event)
    return call.responder.reject(event.error());
  auto target = read_arg<EventTarget>(call, "target", read_event_target);
  if (!target)
    return call.responder.reject(target.error());
  auto handler = read_u32_arg(call, "handler");
  if (!handler)
    return call.responder.reject(handler.error());

  // fetch_add returns the value before the increment, so the first listener gets 1. One counter
  // serves all events and web views, which keeps ids distinct until it wraps at 32 bits.
  const std::uint32_t id = m_next_listener_id.fetch_add(1);
  {
    std::lock_guard lock(m_mutex);
    auto& by_webview = m_listeners[*event];
    // try_emplace keeps an existing list, so a second listener from the same web view is appended
    // after the first.
    auto it = by_webview.try_emplace(call.call.webview_label).first;
    it->second.push_back(Listener{id, *target, call.call.window_label, call.call.document});
  }
  m_host.evaluate_script(call.call.webview_label, call.call.document,
                         listen_script(*event, id, *target, *handler));
  call.responder.resolve(id);
}

// Searches only the calling web view's listeners, so a page cannot remove another web view's
// record by passing its id. An id that is not found is no error: the script still runs and the
// call resolves with null.
void EventService::unlisten(CommandCall& call) {
  auto event = read_arg<std::string>(call, "event", read_event_name_value);
  if (!event)
    return call.responder.reject(event.error());
  auto listener_id = read_u32_arg(call, "eventId");
  if (!listener_id)
    return call.responder.reject(listener_id.error());
  {
    std::lock_guard lock(m_mutex);
    auto by_webview = m_listeners.find(*event);
    if (by_webview != m_listeners.end()) {
      auto listeners = by_webview->second.find(call.call.webview_label);
      if (listeners != by_webview->second.end()) {
        std::erase_if(listeners->second, [&](const Listener& l) { return l.id == *listener_id; });
        // Empty lists and then empty event entries are removed, so the map does not grow with
        // names nobody listens for any more.
        if (listeners->second.empty())
          by_webview->second.erase(listeners);
      }
      if (by_webview->second.empty())
        m_listeners.erase(by_webview);
    }
  }
  m_host.evaluate_script(call.call.webview_label, call.call.document,
                         unlisten_script(*event, *listener_id));
  call.responder.resolve(nullptr);
}

// The target is read first, so when both target and event are bad the page gets the target's
// error. The call resolves with null even if no listener matched.
void EventService::emit_command(CommandCall& call, bool to_target) {
  EventTarget target;
  if (to_target) {
    auto read = read_arg<EventTarget>(call, "target", read_event_target);
    if (!read)
      return call.responder.reject(read.error());
    target = std::move(read).value();
  }
  auto event = read_arg<std::string>(call, "event", read_event_name_value);
  if (!event)
    return call.responder.reject(event.error());
  auto payload = read_json_arg_or_null(call, "payload");
  if (!payload)
    return call.responder.reject(payload.error());
  if (to_target) {
    emit_to(target, *event, *payload);
  } else {
    emit(*event, *payload);
  }
  call.responder.resolve(nullptr);
}

// Works in two phases: matching listeners are copied into deliveries under the lock, then one
// script per delivery is evaluated without it. A listener removed between the phases can still be
// named in a script. The select predicate runs with m_mutex held, so it must not call back into
// members that lock it.
template <typename Select>
void EventService::deliver(std::string_view event, const Json& payload, Select select) {
  struct Delivery {
    std::string webview_label;
    std::uint64_t document = 0;
    std::vector<std::uint32_t> ids;
  };
  std::vector<Delivery> deliveries;
  {
    std::lock_guard lock(m_mutex);
    auto by_webview = m_listeners.find(event);
    if (by_webview == m_listeners.end())
      return;
    for (const auto& [webview_label, listeners] : by_webview->second) {
      // A web view's listeners all belong to the document it shows: the others were dropped
      // when it changed. Each delivery still names its document, as it may reach the web view
      // after the next change.
      for (const auto& listener : listeners) {
        if (!select(listener))
          continue;
        // Comparing with the last delivery is enough because the map yields a web view's listeners
        // together. Listeners 4 and 9 of one web view and document share a delivery with ids 4 and
        // 9; a different document starts a new one.
        if (deliveries.empty() || deliveries.back().webview_label != webview_label ||
            deliveries.back().document != listener.document) {
          deliveries.push_back(Delivery{webview_label, listener.document, {}});
        }
        deliveries.back().ids.push_back(listener.id);
      }
    }
  }
  for (const Delivery& delivery : deliveries) {
    m_host.evaluate_script(delivery.webview_label, delivery.document,
                           delivery_script(event, payload, delivery.ids));
  }
}

void EventService::emit(std::string_view event, const Json& payload) {
  deliver(event, payload, [](const Listener&) { return true; });
}

void EventService::emit_to(const EventTarget& target, std::string_view event, const Json& payload) {
  deliver(event, payload,
          [&](const Listener& listener) { return event_target_selects(target, listener.target); });
}

void EventService::emit_window_event(std::string_view window_label, std::string_view event,
                                     const Json& payload) {
  const EventTarget window = EventTarget::window(std::string(window_label));
  deliver(event, payload, [&](const Listener& listener) {
    if (listener.window_label == window_label)
      return true;
    // event_target_selects accepts a kAny listener for whatever is emitted, so without the kind
    // test such listeners in other windows would hear this window's events.
    return listener.target.kind != EventTarget::Kind::kAny &&
           event_target_selects(window, listener.target);
  });
}

bool EventService::has_listener(std::string_view webview_label, std::string_view event) const {
  std::lock_guard lock(m_mutex);
  auto by_webview = m_listeners.find(event);
  if (by_webview == m_listeners.end())
    return false;
  auto listeners = by_webview->second.find(webview_label);
  return listeners != by_webview->second.end() && !listeners->second.empty();
}

// Goes by the window the listener was registered from and ignores its target. A listener in
// another window that targets this one does not count here, though emit_window_event would reach
// it.
bool EventService::has_window_listener(std::string_view window_label,
                                       std::string_view event) const {
  std::lock_guard lock(m_mutex);
  auto by_webview = m_listeners.find(event);
  if (by_webview == m_listeners.end())
    return false;
  for (const auto& [_, listeners] : by_webview->second) {
    for (const auto& listener : listeners) {
      if (listener.window_label == window_label)
        return true;
    }
  }
  return false;
}

// The registry is keyed by event first, so the whole map is walked to find the web view's lists.
// No script is evaluated.
void EventService::drop_webview(std::string_view webview_label) {
  std::lock_guard lock(m_mutex);
  for (auto it = m_listeners.begin(); it != m_listeners.end();) {
    if (auto listeners = it->second.find(webview_label); listeners != it->second.end()) {
      it->second.erase(listeners);
    }
    // Erasing invalidates the iterator, so the loop continues from the one erase returns.
    it = it->second.empty() ? m_listeners.erase(it) : std::next(it);
  }
}

}  // namespace tarnwick::bridge

// Whom an event is meant for: a page names one when it listens and when it emits with emit_to.
#pragma once

#include <string>

#include "base/result.h"
#include "bridge/page_call.h"

namespace tarnwick::bridge {

// A plain value. JSON form: {"kind": "Any"} | {"kind": "AnyLabel", "label": ...} |
// {"kind": "App"} | {"kind": "Window" | "Webview" | "WebviewWindow", "label": ...}.
struct EventTarget {
  enum class Kind { kAny, kAnyLabel, kApp, kWindow, kWebview, kWebviewWindow };
  Kind kind = Kind::kAny;
  std::string label;  // empty for kAny and kApp

  static EventTarget any() { return {}; }
  static EventTarget app() { return {Kind::kApp, {}}; }
  static EventTarget any_label(std::string label) { return {Kind::kAnyLabel, std::move(label)}; }
  static EventTarget window(std::string label) { return {Kind::kWindow, std::move(label)}; }
  static EventTarget webview(std::string label) { return {Kind::kWebview, std::move(label)}; }
  static EventTarget webview_window(std::string label) {
    return {Kind::kWebviewWindow, std::move(label)};
  }

  Json to_json() const;
  bool operator==(const EventTarget&) const = default;
};

Result<EventTarget> read_event_target(const Json& value);

// Whether an emission to `emitted` reaches a listener registered with `registered`:
// - a listener registered with Any hears every emission;
// - Any reaches every listener;
// - App reaches App listeners;
// - AnyLabel{l} reaches listeners whose registered target carries the label l, whatever kind;
// - Window{l} reaches Window, WebviewWindow and AnyLabel listeners labelled l;
// - Webview{l} reaches Webview, WebviewWindow and AnyLabel listeners labelled l;
// - WebviewWindow{l} reaches Window, Webview, WebviewWindow and AnyLabel listeners labelled l.
// Where the listener's page lives plays no part.
bool event_target_selects(const EventTarget& emitted, const EventTarget& registered);

}  // namespace tarnwick::bridge

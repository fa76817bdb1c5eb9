/*
 * Converts event targets to and from JSON and decides whether an emission's target matches a
 * listener's. Reading and writing share one table of kind names, so the two directions agree. A
 * target read from a page either has a known kind and, where that kind needs one, a string label,
 * or fails with a message naming the problem.
 */
#include "bridge/event_target.h"

#include <array>
#include <utility>

#include "base/json.h"

namespace tarnwick::bridge {
namespace {

using Kind = EventTarget::Kind;

// A new kind needs an entry here, or it would be written as "Any" and refused when read.
constexpr std::array<std::pair<std::string_view, Kind>, 6> kKindNames{{
    {"Any", Kind::kAny},
    {"AnyLabel", Kind::kAnyLabel},
    {"App", Kind::kApp},
    {"Window", Kind::kWindow},
    {"Webview", Kind::kWebview},
    {"WebviewWindow", Kind::kWebviewWindow},
}};

bool has_label(Kind kind) {
  return kind != Kind::kAny && kind != Kind::kApp;
}

std::string_view kind_name(Kind kind) {
  for (const auto& [name, value] : kKindNames) {
    if (value == kind)
      return name;
  }
  return "Any";
}

}  // namespace

Json EventTarget::to_json() const {
  Json json = {{"kind", std::string(kind_name(kind))}};
  if (has_label(kind))
    json["label"] = label;
  return json;
}

Result<EventTarget> read_event_target(const Json& value) {
  if (!value.is_object()) {
    return fail("invalid type: " + std::string(json_kind_name(value)) +
                ", expected an event target");
  }
  auto kind_field = value.find("kind");
  if (kind_field == value.end())
    return fail("missing field `kind`");
  if (!kind_field->is_string()) {
    return fail("invalid type: " + std::string(json_kind_name(*kind_field)) +
                ", expected an event target kind");
  }
  const auto& kind_text = kind_field->get_ref<const std::string&>();
  const auto* match = static_cast<const std::pair<std::string_view, Kind>*>(nullptr);
  for (const auto& entry : kKindNames) {
    if (entry.first == kind_text)
      match = &entry;
  }
  if (match == nullptr) {
    return fail(
        "unknown event target kind `" + kind_text +
        "`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`");
  }
  EventTarget target{match->second, {}};
  // A label sent with Any or App is ignored, whatever its type, and the stored label stays empty.
  if (!has_label(target.kind))
    return target;
  auto label = value.find("label");
  if (label == value.end())
    return fail("missing field `label`");
  if (!label->is_string()) {
    return fail("invalid type: " + std::string(json_kind_name(*label)) + ", expected a string");
  }
  target.label = label->get<std::string>();
  return target;
}

// The order of the tests matters: Any is settled first, then App, so labels are compared only
// between kinds that carry one.
bool event_target_selects(const EventTarget& emitted, const EventTarget& registered) {
  if (registered.kind == Kind::kAny || emitted.kind == Kind::kAny)
    return true;
  if (emitted.kind == Kind::kApp || registered.kind == Kind::kApp) {
    return emitted.kind == registered.kind;
  }
  if (emitted.label != registered.label)
    return false;
  switch (emitted.kind) {
    case Kind::kAnyLabel:
      return true;
    case Kind::kWindow:
      // Any and App are already ruled out, so excluding one kind is enough: Window "main" reaches
      // AnyLabel "main" but not Webview "main".
      return registered.kind != Kind::kWebview;
    case Kind::kWebview:
      return registered.kind != Kind::kWindow;
    case Kind::kWebviewWindow:
      return true;
    default:
      return false;
  }
}

}  // namespace tarnwick::bridge

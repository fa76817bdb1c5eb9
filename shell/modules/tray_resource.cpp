#include "shell/modules/tray_resource.h"

#include <utility>

#include "bridge/channel.h"
#include "shell/tray_options.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;

std::string_view event_type(TrayEvent::Kind kind) {
  switch (kind) {
    case TrayEvent::Kind::kClick:
      return "Click";
    case TrayEvent::Kind::kDoubleClick:
      return "DoubleClick";
    case TrayEvent::Kind::kEnter:
      return "Enter";
    case TrayEvent::Kind::kMove:
      return "Move";
    case TrayEvent::Kind::kLeave:
      return "Leave";
  }
  // Reached only by a value outside the enumerators.
  return "Move";
}

std::string_view button_name(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft:
      return "Left";
    case MouseButton::kRight:
      return "Right";
    case MouseButton::kMiddle:
      return "Middle";
  }
  return "Left";
}

}  // namespace

Json tray_event_record(std::string_view tray_id, const TrayEvent& event) {
  // The backends report no icon geometry: the rectangle is empty, at the origin.
  Json record = {
      {"type", std::string(event_type(event.kind))},
      {"id", std::string(tray_id)},
      {"position", {{"x", event.position.x}, {"y", event.position.y}}},
      {"rect", {{"position", {{"x", 0}, {"y", 0}}}, {"size", {{"width", 0}, {"height", 0}}}}},
  };
  // Only clicks carry a button: a kMove record has four keys, a kClick record six.
  if (event.kind == TrayEvent::Kind::kClick || event.kind == TrayEvent::Kind::kDoubleClick) {
    record["button"] = std::string(button_name(event.button));
    record["buttonState"] = event.state == ButtonState::kDown ? "Down" : "Up";
  }
  return record;
}

TrayResource::TrayResource(AppHandle app, std::string webview_label,
                           std::weak_ptr<MenuRegistry> registry,
                           std::shared_ptr<bridge::Channel> handler)
    : m_app(app),
      m_webview_label(std::move(webview_label)),
      m_registry(std::move(registry)),
      m_handler(std::move(handler)) {}

TrayResource::~TrayResource() {
  remove_icon();
}

NativeTray* TrayResource::native() const {
  return m_shown ? m_app.native_tray(m_attributes.id) : nullptr;
}

void TrayResource::remove_icon() {
  if (!m_shown)
    return;
  m_shown = false;
  (void)m_app.remove_tray(m_attributes.id);
}

Result<void> TrayResource::show(TrayAttributes attributes, std::shared_ptr<MenuEntry> menu) {
  m_menu = std::move(menu);
  attributes.menu = m_menu ? build_menu_items(*m_menu) : std::vector<MenuItemAttributes>();
  remove_icon();
  m_attributes = std::move(attributes);
  TrayOptions options;
  options.attributes = m_attributes;
  options.made_by_page = true;
  // The icon goes with this resource, but a report may be on its way while it goes.
  std::weak_ptr<TrayResource> self = weak_from_this();
  options.on_tray_event = [self](AppHandle, const TrayEvent& event) {
    if (auto tray = self.lock())
      tray->on_tray_event(event);
  };
  options.on_menu_item = [self](AppHandle, std::string_view item_id) {
    if (auto tray = self.lock())
      tray->on_menu_item(item_id);
  };
  auto made = m_app.create_tray(std::move(options));
  if (!made)
    return made.take_error();
  m_shown = true;
  if (!m_visible)
    return native()->set_visible(false);
  return success();
}

Result<void> TrayResource::set_icon(RgbaImage icon) {
  m_attributes.icon = icon;
  NativeTray* tray = native();
  return tray ? tray->set_icon(std::move(icon)) : success();
}

Result<void> TrayResource::set_menu(std::shared_ptr<MenuEntry> menu) {
  m_menu = std::move(menu);
  m_attributes.menu = m_menu ? build_menu_items(*m_menu) : std::vector<MenuItemAttributes>();
  NativeTray* tray = native();
  return tray ? tray->set_menu(m_attributes.menu) : success();
}

Result<void> TrayResource::set_tooltip(std::optional<std::string> tooltip) {
  m_attributes.tooltip = tooltip;
  NativeTray* tray = native();
  return tray ? tray->set_tooltip(std::move(tooltip)) : success();
}

Result<void> TrayResource::set_title(std::optional<std::string> title) {
  m_attributes.title = title;
  NativeTray* tray = native();
  return tray ? tray->set_title(std::move(title)) : success();
}

Result<void> TrayResource::set_visible(bool visible) {
  m_visible = visible;
  NativeTray* tray = native();
  return tray ? tray->set_visible(visible) : success();
}

Result<void> TrayResource::set_menu_on_left_click(bool on_left) {
  if (m_attributes.menu_on_left_click == on_left)
    return success();
  TrayAttributes attributes = m_attributes;
  attributes.menu_on_left_click = on_left;
  return show(std::move(attributes), m_menu);
}

void TrayResource::on_tray_event(const TrayEvent& event) {
  if (m_handler)
    (void)m_handler->send_json(tray_event_record(m_attributes.id, event));
}

void TrayResource::on_menu_item(std::string_view item_id) {
  const std::shared_ptr<MenuEntry> menu = m_menu;  // the choice may replace the menu
  // Held weakly: a choice made after the registry is gone is dropped.
  std::shared_ptr<MenuRegistry> registry = m_registry.lock();
  if (menu && registry)
    registry->item_chosen(*menu, item_id, m_webview_label);
}

void TrayResource::show_menu(std::vector<MenuItemAttributes> menu) {
  m_attributes.menu = std::move(menu);
  if (NativeTray* tray = native())
    (void)tray->set_menu(m_attributes.menu);
}

}  // namespace tarnwick::shell

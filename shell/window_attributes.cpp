#include "shell/window_attributes.h"

namespace tarnwick::shell {

WindowAttributes window_attributes_from_entry(const config::WindowEntry& entry) {
  WindowAttributes attributes;
  attributes.label = entry.label;
  attributes.title = entry.title;
  attributes.width = entry.width;
  attributes.height = entry.height;
  attributes.min_width = entry.min_width;
  attributes.min_height = entry.min_height;
  attributes.max_width = entry.max_width;
  attributes.max_height = entry.max_height;
  if (entry.x && entry.y) {
    attributes.x = entry.x;
    attributes.y = entry.y;
  }
  attributes.center = entry.center;
  attributes.resizable = entry.resizable;
  attributes.maximizable = entry.maximizable;
  attributes.minimizable = entry.minimizable;
  attributes.closable = entry.closable;
  attributes.decorations = entry.decorations;
  attributes.always_on_top = entry.always_on_top;
  attributes.always_on_bottom = entry.always_on_bottom;
  attributes.visible = entry.visible;
  attributes.focus = entry.focus;
  attributes.focusable = entry.focusable;
  attributes.skip_taskbar = entry.skip_taskbar;
  attributes.fullscreen = entry.fullscreen;
  attributes.maximized = entry.maximized;
  attributes.transparent = entry.transparent;
  attributes.shadow = entry.shadow;
  attributes.content_protected = entry.content_protected;
  attributes.visible_on_all_workspaces = entry.visible_on_all_workspaces;
  if (entry.theme) {
    attributes.theme = *entry.theme == config::WindowTheme::kDark ? Theme::kDark : Theme::kLight;
  }
  return attributes;
}

WebViewAttributes webview_attributes_from_entry(const config::WindowEntry& entry) {
  WebViewAttributes attributes;
  attributes.label = entry.label;
  attributes.browser_arguments = entry.additional_browser_args;
  attributes.user_agent = entry.user_agent;
  attributes.https_scheme = entry.use_https_scheme;
  attributes.drag_drop_enabled = entry.drag_drop_enabled;
  attributes.devtools = entry.devtools.value_or(false);
  attributes.incognito = entry.incognito;
  attributes.transparent = entry.transparent;
  return attributes;
}

}  // namespace tarnwick::shell

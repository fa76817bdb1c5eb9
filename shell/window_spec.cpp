/*
 * Translates a configured window entry field by field into two specs, one for the native window
 * and one for its web view. Neither function checks the values or reports an error. The label and
 * the transparency flag go into both specs, so that window and web view agree on them.
 */
#include "shell/window_spec.h"

namespace tarnwick::shell {

WindowSpec window_spec_from_entry(const config::WindowEntry& entry) {
  WindowSpec spec;
  spec.label = entry.label;
  spec.title = entry.title;
  spec.width = entry.width;
  spec.height = entry.height;
  spec.min_width = entry.min_width;
  spec.min_height = entry.min_height;
  spec.max_width = entry.max_width;
  spec.max_height = entry.max_height;
  // A position counts only as a pair: x = 100 without y leaves both at the spec's defaults.
  if (entry.x && entry.y) {
    spec.x = entry.x;
    spec.y = entry.y;
  }
  spec.center = entry.center;
  spec.resizable = entry.resizable;
  spec.maximizable = entry.maximizable;
  spec.minimizable = entry.minimizable;
  spec.closable = entry.closable;
  spec.decorations = entry.decorations;
  spec.always_on_top = entry.always_on_top;
  spec.always_on_bottom = entry.always_on_bottom;
  spec.visible = entry.visible;
  spec.focus = entry.focus;
  spec.focusable = entry.focusable;
  spec.skip_taskbar = entry.skip_taskbar;
  spec.fullscreen = entry.fullscreen;
  spec.maximized = entry.maximized;
  spec.transparent = entry.transparent;
  spec.shadow = entry.shadow;
  spec.content_protected = entry.content_protected;
  spec.visible_on_all_workspaces = entry.visible_on_all_workspaces;
  // Without a theme the spec keeps its default; a theme other than kDark becomes light.
  if (entry.theme) {
    spec.theme = *entry.theme == config::WindowTheme::kDark ? Theme::kDark : Theme::kLight;
  }
  return spec;
}

WebViewSpec webview_spec_from_entry(const config::WindowEntry& entry) {
  WebViewSpec spec;
  spec.label = entry.label;
  spec.browser_arguments = entry.additional_browser_args;
  spec.user_agent = entry.user_agent;
  spec.https_scheme = entry.use_https_scheme;
  spec.drag_drop_enabled = entry.drag_drop_enabled;
  // An entry that leaves devtools unset gets them switched off.
  spec.devtools = entry.devtools.value_or(false);
  spec.incognito = entry.incognito;
  spec.transparent = entry.transparent;
  return spec;
}

}  // namespace tarnwick::shell

// The window-entry record: everything the shell needs to build one window and its web view.
// The configuration lists the windows built at start-up in this form, and pages send the same
// record, as JSON with camel-case keys, when they ask for a new window.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/result.h"

namespace tarnwick::config {

// A size in logical pixels (before the display's scale factor).
struct LogicalSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

// A position in logical pixels.
struct LogicalPosition {
  double x = 0;
  double y = 0;
  friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

// An sRGB colour with alpha, 0..255 a channel.
struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

enum class WindowTheme { kLight, kDark };

// Look of the title bar; the first value is the default.
enum class TitleBarStyle { kVisible, kTransparent, kOverlay };

// How the web view treats timers and animations while its window is hidden.
enum class BackgroundThrottling { kDisabled, kSuspend, kThrottle };

// Look of the web view's scroll bars; the first value is the default.
enum class ScrollBarStyle { kDefault, kFluentOverlay };

// Keeps a window inside its monitor's work area, leaving `margin` free at the far edges.
struct PreventOverflow {
  LogicalSize margin;
  friend bool operator==(const PreventOverflow&, const PreventOverflow&) = default;
};

// One window of the shell. A default-constructed entry holds the shell's defaults for a new
// window: 800 x 600, placed by the system, visible, focused, resizable, with a standard frame.
// `url` is either a page path relative to the frontend base URL ("index.html" names the base
// itself) or an absolute URL; see page_url.h. A plain value: any thread may use its own copy.
struct WindowEntry {
  std::string label;
  bool create = true;
  std::string url = "index.html";
  std::string title;
  std::optional<std::string> user_agent;

  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<double> x;
  std::optional<double> y;
  bool center = false;
  std::optional<PreventOverflow> prevent_overflow;

  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  bool transparent = false;
  bool shadow = true;
  bool drag_drop_enabled = true;

  std::optional<WindowTheme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::kVisible;
  std::optional<Rgba> background_color;
  std::optional<BackgroundThrottling> background_throttling;
  std::optional<bool> devtools;

  std::optional<std::string> window_classname;
  std::optional<LogicalPosition> traffic_light_position;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  std::optional<nlohmann::json> window_effects;  // an object, kept as the page sent it
  std::optional<std::string> parent;             // label of the owner window
  std::optional<std::string> proxy_url;
  std::optional<std::string> data_directory;
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
  std::optional<std::string> activity_name;
  std::optional<std::string> created_by_activity_name;
  std::optional<std::string> requested_by_scene_identifier;

  bool hidden_title = false;
  bool accept_first_mouse = false;
  bool incognito = false;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  bool javascript_disabled = false;
  bool disable_input_accessory_view = false;
  bool allow_link_preview = true;
  bool general_autofill_enabled = true;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::kDefault;

  friend bool operator==(const WindowEntry&, const WindowEntry&) = default;
};

// True when `label` may name a window or web view: not empty, and only ASCII letters, digits
// and the characters - / : _.
bool is_valid_window_label(std::string_view label);

// The longest name a window's own data folder may have.
inline constexpr std::size_t kMaxDataFolderNameLength = 64;

// Succeeds when `name` may name a window's own data folder inside the program's data folder:
// one path segment of 1 to 64 ASCII letters, digits, '-', '_' and '.', not ending in '.' (so
// neither "." nor "..") and not a Windows device name ("nul", "com1.txt", ...).
// Otherwise fails with a text that names the `dataDirectory` field. Any thread.
Result<void> check_data_folder_name(std::string_view name);

// Reads a window entry from its JSON form. `label` is required; every other key is optional and
// keeps the default when absent or null; unknown keys are ignored. A value of the wrong kind
// gives an error that names the key.
Result<WindowEntry> read_window_entry(const nlohmann::json& json);

// The JSON form of `entry`, with every set field; read_window_entry() reads it back unchanged.
nlohmann::json to_json(const WindowEntry& entry);

}  // namespace tarnwick::config

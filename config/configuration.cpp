/*
 * Turns the compiled-in constants and the given service origin into the configuration record, and
 * answers small queries on it. make_configuration() parses both URLs before it builds the record,
 * so a failure returns an error and never a half-filled record.
 */
#include "config/configuration.h"

#include <utility>

namespace tarnwick::config {
namespace {

constexpr std::string_view kProductName = "Tarnwick";
constexpr std::string_view kVersion = "0.1.1";
constexpr std::string_view kIdentifier = "com.tarnwick.desktop";
constexpr std::string_view kDevUrl = "http://localhost:3000/";
constexpr std::string_view kIcon = "icons/icon.png";

// The frontend base URL: the origin with path "/" and nothing else.
Result<Url> frontend_base_url(std::string_view service_origin) {
  auto url = parse_url(std::string(service_origin) + "/");
  if (!url)
    return fail("service origin \"" + std::string(service_origin) + "\": " + url.error());
  if (url->origin() == "null" || url->href() != url->origin() + "/") {
    return fail("service origin \"" + std::string(service_origin) +
                "\" is not of the form scheme://host[:port]");
  }
  return url;
}

}  // namespace

std::string_view to_string(IsolationPattern pattern) {
  switch (pattern) {
    case IsolationPattern::kBrownfield:
      return "brownfield";
  }
  return "brownfield";
}

std::optional<std::string> WebviewInstallation::runtime_folder() const {
  // The folder is reported only in fixed-runtime mode; in other modes a stored value is ignored.
  if (mode != Mode::kFixedRuntime)
    return std::nullopt;
  return fixed_runtime_folder;
}

const nlohmann::json* Configuration::service_settings(std::string_view name) const {
  auto it = services.find(name);
  // Points into `services`, so it is valid only while this configuration and that entry exist;
  // null means no settings under that name.
  return it == services.end() ? nullptr : &it->second;
}

WindowEntry main_window_entry() {
  WindowEntry entry;
  // application_grant() lists this label, so renaming it here alone would leave the window without
  // its granted commands.
  entry.label = "main";
  entry.create = true;
  entry.url = "index.html";
  entry.title = std::string(kProductName);
  entry.width = 1440;
  entry.height = 900;
  entry.min_width = 1024;
  entry.min_height = 700;
  return entry;
}

Result<Configuration> make_configuration(std::string_view service_origin) {
  auto frontend = frontend_base_url(service_origin);
  if (!frontend)
    return frontend.take_error();
  auto dev = parse_url(kDevUrl);
  if (!dev)
    return fail("development URL: " + dev.error());

  Configuration config{
      .identity = {.product_name = std::string(kProductName),
                   .version = std::string(kVersion),
                   .identifier = std::string(kIdentifier),
                   .main_binary_name = std::nullopt},
      .app = {.windows = {main_window_entry()}, .tray_icon = false, .global_script_object = false},
      .security = {},
      .build = {.frontend_source = std::move(frontend).value(), .dev_url = std::move(dev).value()},
      .bundle = {.icons = {std::string(kIcon)}, .webview_installation = {}},
      .services = {},
  };
  return config;
}

}  // namespace tarnwick::config

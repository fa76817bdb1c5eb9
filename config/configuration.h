// The configuration record: the program's identity, its configured windows, security, build,
// bundle and per-service settings. Compiled in; nothing is read from a file or the environment.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/url.h"
#include "config/window_entry.h"

namespace tarnwick::config {

// How pages reach the bridge. "brownfield": directly, with no isolation frame in between.
enum class IsolationPattern { kBrownfield };

std::string_view to_string(IsolationPattern pattern);

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::optional<std::string> main_binary_name;  // unset: the shell's default name applies
};

struct AppSection {
  std::vector<WindowEntry> windows;   // built at start-up, in list order, when `create` is set
  bool tray_icon = false;             // the configuration itself declares no tray icon
  bool global_script_object = false;  // no page-global object wrapping the bridge
};

struct AssetProtocol {
  bool enabled = false;
  std::vector<std::string> allowed_paths;
};

struct SecuritySection {
  std::optional<std::string> content_security_policy;
  bool freeze_prototype = false;
  AssetProtocol asset_protocol;
  IsolationPattern isolation = IsolationPattern::kBrownfield;
  std::vector<std::string> capabilities;  // empty: the access table carries the expanded grant
};

struct BuildSection {
  Url frontend_source;  // the frontend base URL: the service origin with path "/"
  Url dev_url;          // used by development builds only; this build never loads it
};

// Where the web view runtime comes from on Windows. The default names no fixed runtime folder,
// so the system's installed runtime is used.
struct WebviewInstallation {
  enum class Mode { kSystemDefault, kFixedRuntime };
  Mode mode = Mode::kSystemDefault;
  std::string fixed_runtime_folder;  // meaningful only in kFixedRuntime

  // The folder to point the web view at, or nothing for the installed runtime.
  std::optional<std::string> runtime_folder() const;
};

struct BundleSection {
  std::vector<std::string> icons;
  WebviewInstallation webview_installation;
};

// The whole record. Built once with the application context, then read-only: any thread may
// read it without locking.
struct Configuration {
  Identity identity;
  AppSection app;
  SecuritySection security;
  BuildSection build;
  BundleSection bundle;
  std::map<std::string, nlohmann::json, std::less<>> services;  // service name -> its settings

  // The settings of the service `name`, or nullptr when the record has none for it.
  const nlohmann::json* service_settings(std::string_view name) const;
};

// The main window's entry: label "main", page "index.html", 1440 x 900 and no smaller than
// 1024 x 700, titled with the product name.
WindowEntry main_window_entry();

// The program's configuration record, with the frontend base URL derived from `service_origin`
// (scheme://host[:port], no path). Fails when an URL does not parse or the origin has a path.
Result<Configuration> make_configuration(std::string_view service_origin);

}  // namespace tarnwick::config

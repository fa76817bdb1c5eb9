// Builds the list of scripts that a web view runs at document creation, before the page's own
// scripts, from the embedded page-script templates. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::bridge {

// What one web view's script list depends on.
struct ScriptAssemblyInput {
  std::string invoke_key;     // the process's invoke key
  std::string os_name;        // "windows", "linux", ...
  std::string window_label;   // written into the page's metadata
  std::string webview_label;  // likewise
  bool https_scheme = false;  // the web view serves its custom protocols as https
  bool freeze_prototype = false;
  // The web view answers messages sent to its reply handler: small calls go that way.
  bool message_replies = false;
  // The registered services' page scripts, in registration order, unwrapped; each is run
  // inside a function of its own.
  std::vector<std::string> service_scripts;
};

// The scripts in injection order: the bridge object, the transport (the only script holding
// the invoke key), the metadata, the bridge's main initialisation, then the service scripts.
// The templates are compiled in; one that cannot be filled is a build fault and aborts.
std::vector<std::string> assemble_page_scripts(const ScriptAssemblyInput& input);

// The page scripts of the shell's built-in services, unwrapped, for ScriptAssemblyInput.
std::string path_service_script(std::string_view sep, std::string_view delimiter);
std::string event_service_script();
std::string window_service_script(std::string_view os_name);

}  // namespace tarnwick::bridge

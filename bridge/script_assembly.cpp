/*
 * Fills the embedded script templates with one web view's settings and lists the results in the
 * order they are to run. Each builder collects its values in a ScriptTemplateValues, where `json`
 * entries become parsed data and `raw` entries become code, and passes them to fill(). The main
 * initialisation is built from the inside out: its inner templates are filled first, and their
 * finished text goes into the outer one as raw values. The service scripts are produced by
 * separate functions and come back in through the input, to be wrapped at the end of the list.
 */
#include "bridge/script_assembly.h"

#include <cstdio>
#include <cstdlib>

#include "bridge/page_api.h"
#include "bridge/script_template.h"
#include "tarnwick/embedded_scripts.h"

namespace tarnwick::bridge {
namespace {

namespace embedded = tarnwick::embedded;

// Fills a compiled-in template. Every placeholder of the shipped templates is given a value
// here, and the unit tests assemble every script, so a failure is a fault of this build.
std::string fill(std::string_view template_name, std::string_view script,
                 const ScriptTemplateValues& values) {
  // A failure means a template and the values given for it do not match, which no input at run
  // time can mend, so the process stops rather than go on with a partial script.
  auto filled = fill_script_template(script, values);
  if (!filled) {
    // The name is a string_view, which need not end in a null byte, so its length is passed as the
    // precision.
    std::fprintf(stderr, "page script %.*s: %s\n", static_cast<int>(template_name.size()),
                 template_name.data(), filled.error().c_str());
    std::abort();
  }
  return std::move(filled).value();
}

std::string string_of(std::string_view text) {
  return std::string(text);
}

// Declarations at the top of a service script become local to this function, so two services can
// use the same names without clashing in the page's global scope.
std::string wrap_in_function(std::string_view script) {
  // The newline keeps a closing line comment in the script from swallowing the wrapper's end.
  return "(function () { " + std::string(script) + "\n })();";
}

std::string transport_script(const ScriptAssemblyInput& input) {
  ScriptTemplateValues values;
  values.json["os_name"] = input.os_name;
  values.json["protocol_scheme"] = input.https_scheme ? "https" : "http";
  values.json["fetch_channel_data_command"] = string_of(page_api::kChannelFetchFullName);
  values.json["invoke_key"] = input.invoke_key;
  // Without message replies the script receives null in place of a handler name. Both branches are
  // spelled as JSON values because the conditional needs one common type.
  values.json["reply_handler"] = input.message_replies
                                     ? nlohmann::json(string_of(page_api::kReplyMessageHandler))
                                     : nlohmann::json(nullptr);
  values.json["channel_data_id_header"] = string_of(page_api::kChannelDataIdHeader);
  // This is a piece of code, so it goes in raw; as a `json` entry it would arrive as a string.
  values.raw["process_ipc_message_fn"] = string_of(embedded::bridge_scripts_serialize_payload_js);
  return fill("transport.js", embedded::bridge_scripts_transport_js, values);
}

std::string metadata_script(const ScriptAssemblyInput& input) {
  ScriptTemplateValues values;
  values.json["window_label"] = input.window_label;
  values.json["webview_label"] = input.webview_label;
  return fill("metadata.js", embedded::bridge_scripts_metadata_js, values);
}

std::string main_initialization_script(const ScriptAssemblyInput& input) {
  ScriptTemplateValues pattern_values;
  // A braced list holding one key and value pair makes the JSON object {"pattern": "brownfield"},
  // not an array.
  pattern_values.json["pattern"] = {{"pattern", "brownfield"}};
  ScriptTemplateValues dispatch_values;
  dispatch_values.json["isolation_origin"] = "";
  ScriptTemplateValues core_values;
  core_values.json["os_name"] = input.os_name;
  core_values.json["protocol_scheme"] = input.https_scheme ? "https" : "http";

  ScriptTemplateValues values;
  // The entry is set whether or not freezing is on, as fill() aborts on a placeholder that has no
  // entry.
  values.raw["freeze_prototype"] =
      input.freeze_prototype ? string_of(embedded::bridge_scripts_freeze_prototype_js) : "";
  values.raw["pattern_script"] =
      fill("pattern.js", embedded::bridge_scripts_pattern_js, pattern_values);
  values.raw["ipc_script"] =
      fill("dispatch.js", embedded::bridge_scripts_dispatch_js, dispatch_values);
  values.raw["core_script"] = fill("core.js", embedded::bridge_scripts_core_js, core_values);
  values.raw["event_initialization_script"] =
      fill("event_initialization.js", embedded::bridge_scripts_event_initialization_js, {});
  return fill("main_initialization.js", embedded::bridge_scripts_main_initialization_js, values);
}

}  // namespace

std::vector<std::string> assemble_page_scripts(const ScriptAssemblyInput& input) {
  std::vector<std::string> scripts;
  // Four fixed scripts, then one for each service.
  scripts.reserve(4 + input.service_scripts.size());
  scripts.push_back(fill("bridge_object.js", embedded::bridge_scripts_bridge_object_js, {}));
  scripts.push_back(transport_script(input));
  scripts.push_back(metadata_script(input));
  scripts.push_back(main_initialization_script(input));
  for (const std::string& service_script : input.service_scripts) {
    scripts.push_back(wrap_in_function(service_script));
  }
  return scripts;
}

std::string path_service_script(std::string_view sep, std::string_view delimiter) {
  ScriptTemplateValues values;
  // Going through JSON keeps a backslash separator whole: it is dumped as two backslashes, doubled
  // to four in the single-quoted literal, read back as two by the script engine and as one by
  // JSON.parse.
  values.json["sep"] = std::string(sep);
  values.json["delimiter"] = std::string(delimiter);
  return fill("path_service.js", embedded::bridge_scripts_path_service_js, values);
}

std::string event_service_script() {
  ScriptTemplateValues values;
  // Another script's text, inserted as code within this one.
  values.raw["unregister_listener_function"] =
      string_of(embedded::bridge_scripts_unregister_listener_js);
  return fill("event_service.js", embedded::bridge_scripts_event_service_js, values);
}

std::string window_service_script(std::string_view os_name) {
  ScriptTemplateValues values;
  values.json["os_name"] = std::string(os_name);
  return fill("window_service.js", embedded::bridge_scripts_window_service_js, values);
}

}  // namespace tarnwick::bridge

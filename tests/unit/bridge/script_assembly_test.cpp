#include "bridge/script_assembly.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "bridge/page_api.h"
#include "bridge/script_template.h"
#include "tarnwick/embedded_scripts.h"

namespace tarnwick::bridge {
namespace {

// A recognisable text, so that finding it in a script can only mean that the invoke key was
// written there.
constexpr char kKey[] = "0123456789abcdef0123456789abcdef";

// Four service scripts of different origin, the first a bare call; with the four fixed scripts in
// front of them the assembled list has eight entries.
ScriptAssemblyInput sample_input() {
  ScriptAssemblyInput input;
  input.invoke_key = kKey;
  input.os_name = "windows";
  input.window_label = "main";
  input.webview_label = "main";
  input.service_scripts = {"notify();", path_service_script("\\", ";"), event_service_script(),
                           window_service_script("windows")};
  return input;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

TEST(ScriptAssembly, ListsTheScriptsInInjectionOrder) {
  const ScriptAssemblyInput input = sample_input();
  const std::vector<std::string> scripts = assemble_page_scripts(input);
  // The entries below are read by index, so a wrong count has to stop the test here.
  ASSERT_EQ(scripts.size(), 4 + input.service_scripts.size());

  // Each script is recognised by the member or global it defines first.
  EXPECT_TRUE(contains(scripts[0], "'isTarnwickDesktop'"));
  EXPECT_TRUE(contains(scripts[1], "'postMessage'"));
  EXPECT_TRUE(contains(scripts[2], "'metadata'"));
  const std::string& main_init = scripts[3];
  const std::size_t pattern_at = main_init.find("'pattern'");
  const std::size_t ipc_at = main_init.find("'ipc'");
  const std::size_t core_at = main_init.find("'invoke'");
  const std::size_t events_at = main_init.find("'__internal_unstable_listeners_function_id__'");
  // Only the last position needs this check. npos is the largest size_t, so if one of the earlier
  // names were missing, its own "less than the next" comparison would fail, while a missing last
  // name would pass as the greatest.
  ASSERT_NE(events_at, std::string::npos);
  EXPECT_LT(pattern_at, ipc_at);
  EXPECT_LT(ipc_at, core_at);
  EXPECT_LT(core_at, events_at);
  EXPECT_TRUE(contains(main_init, R"(JSON.parse('{"pattern":"brownfield"}'))"));
  EXPECT_TRUE(contains(main_init, R"(const isolationOrigin = JSON.parse('""'))"));

  for (std::size_t i = 0; i < input.service_scripts.size(); ++i) {
    // Each service script gets a function scope of its own. The newline before the closing brace
    // matters: without it, a script that ends in a line comment would swallow the close of its
    // wrapper.
    EXPECT_EQ(scripts[4 + i], "(function () { " + input.service_scripts[i] + "\n })();");
  }
}

TEST(ScriptAssembly, FillsEveryPlaceholderInEverySetting) {
  // Runs the four combinations of the two switches, since each of them changes the text that is
  // filled in.
  for (const bool https : {false, true}) {
    for (const bool freeze : {false, true}) {
      ScriptAssemblyInput input = sample_input();
      input.https_scheme = https;
      input.freeze_prototype = freeze;
      const std::vector<std::string> scripts = assemble_page_scripts(input);
      for (const std::string& script : scripts) {
        // The two prefixes begin the two kinds of placeholder, so finding either one means that a
        // value was not filled in.
        EXPECT_FALSE(contains(script, "__TEMPLATE_")) << script;
        EXPECT_FALSE(contains(script, "__RAW_")) << script;
      }
      // Comparing the two booleans checks both directions: the freeze is there when asked for and
      // absent otherwise.
      EXPECT_EQ(contains(scripts[3], "Object.freeze(Object.prototype)"), freeze);
      // For http this is JSON.parse('"http"'). The closing quote is part of the text searched for,
      // so an https script cannot pass for an http one.
      const std::string scheme = json_parse_expression(https ? "https" : "http");
      EXPECT_TRUE(contains(scripts[1], "const protocolScheme = " + scheme));
      EXPECT_TRUE(contains(scripts[3], "const protocolScheme = " + scheme));
    }
  }
}

TEST(ScriptAssembly, InvokeKeyIsWrittenIntoTheTransportScriptOnly) {
  const std::vector<std::string> scripts = assemble_page_scripts(sample_input());
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    // Index 1 is the transport script. The comparison demands the key there and its absence from
    // the other scripts, where page code might get to read it.
    EXPECT_EQ(contains(scripts[i], kKey), i == 1) << "script " << i;
  }
  EXPECT_TRUE(contains(scripts[1], "const invokeKey = " + json_parse_expression(kKey) + ";"));
}

TEST(ScriptAssembly, LabelsAreWrittenAsJsonValues) {
  ScriptAssemblyInput input = sample_input();
  // The first label would close a single-quoted literal and run an assignment if it were pasted in
  // as it is. The second mixes a backslash, a quote and U+2028, the line separator.
  input.window_label = "mini'); window.pwned = ('";
  input.webview_label = "a\\'\u2028b";
  const std::string metadata = assemble_page_scripts(input)[2];
  EXPECT_TRUE(contains(
      metadata, "currentWindow: { label: " + json_parse_expression(input.window_label) + " }"));
  EXPECT_TRUE(contains(
      metadata, "currentWebview: { label: " + json_parse_expression(input.webview_label) + " }"));
  // The label as given must not occur, because its quotes have to carry a backslash. U+2028
  // likewise has to be written as an escape and not as the character itself.
  EXPECT_FALSE(contains(metadata, input.window_label));
  EXPECT_FALSE(contains(metadata, "\u2028"));
}

TEST(ScriptAssembly, ServiceScriptsCarryTheirValues) {
  EXPECT_TRUE(contains(
      path_service_script("\\", ";"),
      "sep: " + json_parse_expression("\\") + ", delimiter: " + json_parse_expression(";")));
  EXPECT_TRUE(contains(window_service_script("windows"),
                       "const osName = " + json_parse_expression("windows") + ";"));
  EXPECT_TRUE(contains(event_service_script(), "function unregisterListener(event, eventId)"));
}

// The scripts spell the page-facing names out; they must be the ones in page_api.h.
TEST(ScriptAssembly, ScriptsUseThePageApiNames) {
  namespace embedded = tarnwick::embedded;
  using page_api::kBridgeObject;
  auto quoted = [](std::string_view name) { return "'" + std::string(name) + "'"; };
  struct Use {
    std::string_view script;
    std::string text;
  };
  const Use uses[] = {
      {embedded::bridge_scripts_bridge_object_js, quoted(page_api::kPlatformMarker)},
      {embedded::bridge_scripts_bridge_object_js, quoted(kBridgeObject)},
      {embedded::bridge_scripts_transport_js, "window." + std::string(kBridgeObject) + ";"},
      {embedded::bridge_scripts_transport_js, quoted(page_api::kCallbackIdHeader)},
      {embedded::bridge_scripts_transport_js, quoted(page_api::kErrorIdHeader)},
      {embedded::bridge_scripts_transport_js, quoted(page_api::kInvokeKeyHeader)},
      {embedded::bridge_scripts_transport_js, quoted(page_api::kResponseStatusHeader)},
      {embedded::bridge_scripts_transport_js,
       "\"" + std::string(page_api::kInvokeKeyField) + "\":"},
      {embedded::bridge_scripts_transport_js,
       "://" + std::string(page_api::kIpcProtocol) + ".localhost/"},
      {embedded::bridge_scripts_transport_js,
       std::string(page_api::kIpcProtocol) + "://localhost/"},
      {embedded::bridge_scripts_serialize_payload_js, quoted(page_api::kSerializeHookKey)},
      {embedded::bridge_scripts_pattern_js, quoted(page_api::kPatternProperty)},
      {embedded::bridge_scripts_dispatch_js,
       "bridge.pattern." + std::string(page_api::kPatternProperty)},
      {embedded::bridge_scripts_event_initialization_js, quoted(page_api::kListenersFunction)},
      {embedded::bridge_scripts_event_initialization_js, quoted(page_api::kListenersObject)},
      {embedded::bridge_scripts_unregister_listener_js, quoted(page_api::kListenersObject)},
      {embedded::bridge_scripts_event_service_js, quoted(page_api::kEventServiceObject)},
      {embedded::bridge_scripts_window_service_js, quoted(page_api::kDragRegionAttribute)},
  };
  for (const Use& use : uses) {
    EXPECT_TRUE(contains(use.script, use.text)) << "missing " << use.text;
  }

  // And no script names anything that page_api.h does not define.
  const std::set<std::string> globals = {std::string(kBridgeObject),
                                         std::string(page_api::kEventServiceObject),
                                         std::string(page_api::kListenersObject),
                                         std::string(page_api::kListenersFunction),
                                         std::string(page_api::kSerializeHookKey),
                                         std::string(page_api::kChannelService),
                                         "__proto__"};  // the language's own, not ours
  const std::regex global_name(R"(__\w+__)");
  const std::regex header_name(R"(Tarnwick-[A-Za-z-]+)");
  const std::set<std::string> headers = {
      std::string(page_api::kCallbackIdHeader), std::string(page_api::kErrorIdHeader),
      std::string(page_api::kInvokeKeyHeader), std::string(page_api::kResponseStatusHeader),
      std::string(page_api::kChannelDataIdHeader)};
  const std::regex attribute_name(R"(data-tarnwick-[a-z-]+)");
  ScriptAssemblyInput input = sample_input();
  input.freeze_prototype = true;
  for (const std::string& script : assemble_page_scripts(input)) {
    for (std::sregex_iterator it(script.begin(), script.end(), global_name), end; it != end; ++it) {
      EXPECT_EQ(globals.count(it->str()), 1u) << "unknown global " << it->str();
    }
    for (std::sregex_iterator it(script.begin(), script.end(), header_name), end; it != end; ++it) {
      EXPECT_EQ(headers.count(it->str()), 1u) << "unknown header " << it->str();
    }
    for (std::sregex_iterator it(script.begin(), script.end(), attribute_name), end; it != end;
         ++it) {
      EXPECT_EQ(it->str(), page_api::kDragRegionAttribute);
    }
  }
}

}  // namespace
}  // namespace tarnwick::bridge

#include "shell/modules/window_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/arguments.h"
#include "unit/shell/modules/module_test_support.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;
using headless::HeadlessPlatform;
using testing::call_from;
using testing::error;
using testing::ok;
using testing::PageReply;

// A display at 150 per cent, so that logical and physical pixels differ.
MonitorInfo wide_monitor() {
  MonitorInfo monitor;
  monitor.name = "DISPLAY1";
  monitor.size = {2560, 1440};
  monitor.position = {0, 0};
  // The work area is 40 pixels shorter than the display, so a mix-up of the two sizes would be
  // noticed.
  monitor.work_area = {{0, 0}, {2560, 1400}};
  monitor.scale_factor = 1.5;
  return monitor;
}

// The form in which a page sees `wide_monitor()`. The two must change together, because several
// rows below compare against this record.
const Json kWideMonitorRecord = Json::parse(R"({
  "name": "DISPLAY1",
  "size": {"width": 2560, "height": 1440},
  "position": {"x": 0, "y": 0},
  "workArea": {"position": {"x": 0, "y": 0}, "size": {"width": 2560, "height": 1400}},
  "scaleFactor": 1.5
})");

TEST(WindowModule, QueriesAnswerAboutTheAddressedWindow) {
  struct Case {
    const char* command;
    Json payload;
    PageReply expected;
  };
  const Case cases[] = {
      // Addressing: absent, null and empty labels name the calling window.
      {"title", Json::object(), ok("Quotes")},
      {"title", {{"label", nullptr}}, ok("Quotes")},
      {"title", {{"label", ""}}, ok("Quotes")},
      {"title", {{"label", "main"}}, ok("Tarnwick")},
      {"title", {{"label", "Main"}}, error("window not found")},
      {"is_visible", {{"label", "nowhere"}}, error("window not found")},
      {"title",
       {{"label", 5}},
       error(testing::invalid_args("label", "title",
                                   bridge::wrong_type_reason(Json(5), "a string")))},
      // Sizes and positions, physical pixels (the second window was moved to (-20, 40)).
      {"scale_factor", Json::object(), ok(1.5)},
      {"inner_size", Json::object(), ok({{"width", 480}, {"height", 900}})},
      {"outer_size", Json::object(), ok({{"width", 480}, {"height", 930}})},
      {"outer_position", Json::object(), ok({{"x", -20}, {"y", 40}})},
      {"inner_position", Json::object(), ok({{"x", -20}, {"y", 70}})},
      {"inner_size", {{"label", "main"}}, ok({{"width", 2160}, {"height", 1350}})},
      // States.
      {"is_resizable", Json::object(), ok(false)},
      {"is_resizable", {{"label", "main"}}, ok(true)},
      {"is_always_on_top", Json::object(), ok(true)},
      {"is_always_on_top", {{"label", "main"}}, ok(false)},
      {"is_visible", Json::object(), ok(true)},
      {"is_minimized", Json::object(), ok(false)},
      {"is_maximized", Json::object(), ok(false)},
      {"is_fullscreen", Json::object(), ok(false)},
      {"is_decorated", Json::object(), ok(true)},
      {"is_maximizable", Json::object(), ok(true)},
      {"is_minimizable", Json::object(), ok(true)},
      {"is_closable", Json::object(), ok(true)},
      {"is_enabled", Json::object(), ok(true)},
      {"theme", Json::object(), ok("dark")},
      {"theme", {{"label", "main"}}, ok("light")},
      // Monitors and the cursor.
      {"current_monitor", Json::object(), ok(kWideMonitorRecord)},
      {"primary_monitor", {{"label", "main"}}, ok(kWideMonitorRecord)},
      {"available_monitors", Json::object(), ok(Json::array({kWideMonitorRecord}))},
      {"monitor_from_point", {{"x", 2559.5}, {"y", 0}}, ok(kWideMonitorRecord)},
      {"monitor_from_point", {{"x", 1e6}, {"y", -1e6}}, ok(nullptr)},
      {"monitor_from_point", {{"x", 2560}, {"y", 10}}, ok(nullptr)},
      {"monitor_from_point",
       {{"x", 10}},
       error(testing::invalid_args("y", "monitor_from_point",
                                   bridge::missing_key_reason("monitor_from_point", "y")))},
      {"monitor_from_point",
       {{"x", "10"}, {"y", 10}},
       error(testing::invalid_args("x", "monitor_from_point",
                                   bridge::wrong_type_reason(Json("10"), "a number")))},
      {"cursor_position", Json::object(), ok({{"x", 12.5}, {"y", 7.25}})},
      // The whole list, in creation order.
      {"get_all_windows", Json::object(), ok({"main", "mini"})},
      // Granted, but meaningless on a desktop system.
      {"activity_name", Json::object(), error("Command activity_name not found")},
      {"scene_identifier", Json::object(), error("Command scene_identifier not found")},
  };
  HeadlessPlatform platform;
  platform.set_monitor(wide_monitor());
  platform.set_cursor_position({12.5, 7.25});
  auto app = testing::app_with_two_windows(platform);
  platform.window("mini")->fire_moved({-20, 40});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.payload.dump());
    const std::string command = std::string("plugin:window|") + c.command;
    EXPECT_EQ(call_from(platform, *app, "mini", command, c.payload), c.expected);
  }
}

TEST(WindowModule, ActionsChangeTheAddressedWindow) {
  struct Step {
    const char* command;
    Json payload;
    // What the main and the second window look like afterwards.
    bool main_visible;
    bool main_maximized;
    bool mini_maximized;
    const char* focused;  // label, or empty for none
  };
  // The rows build on one another, so their order matters. Showing "main" does not focus it, and
  // maximizing it from "mini" leaves the focus where it was. Hiding the focused window leaves no
  // window with the focus.
  const Step steps[] = {
      {"hide", {{"label", "main"}}, false, false, false, ""},
      {"show", {{"label", "main"}}, true, false, false, ""},
      {"set_focus", {{"label", "main"}}, true, false, false, "main"},
      {"set_focus", Json::object(), true, false, false, "mini"},
      {"internal_toggle_maximize", {{"label", "main"}}, true, true, false, "mini"},
      // The second window has a fixed size: no maximising.
      {"internal_toggle_maximize", Json::object(), true, true, false, "mini"},
      {"internal_toggle_maximize", {{"label", "main"}}, true, false, false, "mini"},
      {"hide", {{"label", ""}}, true, false, false, ""},
  };
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  // Startup may leave a window focused. Dropping that focus gives the first rows their expected
  // "none".
  if (headless::HeadlessWindow* focused = platform.focused_window()) {
    focused->fire_focus_changed(false);
  }
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.command) + " " + step.payload.dump());
    // The reply is a null success even where nothing changes, as when "mini" is asked to maximize.
    EXPECT_EQ(call_from(platform, *app, "mini", std::string("plugin:window|") + step.command,
                        step.payload),
              ok(nullptr));
    EXPECT_EQ(platform.window("main")->is_visible(), step.main_visible);
    EXPECT_EQ(platform.window("main")->is_maximized(), step.main_maximized);
    EXPECT_EQ(platform.window("mini")->is_maximized(), step.mini_maximized);
    headless::HeadlessWindow* focused = platform.focused_window();
    // No focused window is mapped to an empty string, which matches the empty label in the table.
    EXPECT_EQ(focused ? focused->label() : std::string(), step.focused);
  }
  // Hidden windows keep existing and keep their labels.
  EXPECT_EQ(call_from(platform, *app, "mini", "plugin:window|get_all_windows"),
            ok({"main", "mini"}));
  // The last step hid "mini", yet its page can still call and gets an answer about itself.
  EXPECT_EQ(call_from(platform, *app, "mini", "plugin:window|is_visible"), ok(false));
}

TEST(WindowModule, AWindowThatWentIsNotFound) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  platform.window("main")->press_close_button();
  // The window leaves the list while the loop runs; the queries below rely on that being finished.
  platform.loop().run_until_idle();
  EXPECT_EQ(call_from(platform, *app, "mini", "plugin:window|is_visible", {{"label", "main"}}),
            error("window not found"));
  EXPECT_EQ(call_from(platform, *app, "mini", "plugin:window|get_all_windows"), ok({"mini"}));
}

TEST(WindowModule, SeveralPendingCallsAllGetTheirAnswers) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  std::vector<std::optional<std::string>> bodies(8);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const Json payload = {{"label", i % 2 == 0 ? "main" : "mini"}};
    platform.webview("mini")->send_request(testing::page_call(*app, "plugin:window|title", payload),
                                           [&bodies, i](bridge::EndpointResponse response) {
                                             bodies[i] = testing::body_text(response);
                                           });
  }
  auto all_answered = [&] {
    for (const auto& body : bodies) {
      if (!body)
        return false;
    }
    return true;
  };
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!all_answered() && std::chrono::steady_clock::now() < give_up) {
    if (platform.loop().run_until_idle() == 0)
      std::this_thread::yield();
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_EQ(bodies[i], i % 2 == 0 ? "\"Tarnwick\"" : "\"Quotes\"") << i;
  }
}

}  // namespace
}  // namespace tarnwick::shell

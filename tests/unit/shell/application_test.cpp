#include "shell/application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/page_api.h"
#include "bridge/script_assembly.h"
#include "platform/headless/headless_platform.h"
#include "shell/builder.h"
#include "shell/window_handle.h"
#include "unit/shell/shell_test_support.h"

namespace tarnwick::shell {
namespace {

using headless::HeadlessPlatform;
using headless::HeadlessWindow;
using testing::RecordingModule;

// Supplies the second window for the tests. A label can be taken once per application, so tests
// that need one more window copy this entry and change the label. The size matters beyond
// creation: the scale-change case expects exactly twice 320 by 600.
config::WindowEntry mini_entry() {
  config::WindowEntry entry;
  entry.label = "mini";
  entry.url = "/mini";
  entry.title = "mini";
  entry.width = 320;
  entry.height = 600;
  return entry;
}

// ---- setup step ----------------------------------------------------------------------------

TEST(ApplicationSetup, BuildsTheMainWindowFromTheConfigurationBeforeTheHook) {
  HeadlessPlatform platform;
  std::vector<std::string> labels_at_hook;
  Builder builder;
  builder.set_setup_hook([&](AppHandle app) -> Result<void> {
    labels_at_hook = app.window_labels();
    HeadlessWindow* main = platform.window("main");
    EXPECT_NE(main, nullptr);
    if (main == nullptr)
      return fail("no main window");
    EXPECT_EQ(main->title(), "Tarnwick");
    EXPECT_EQ(main->inner_size(), (PhysicalSize{1440, 900}));
    EXPECT_EQ(main->attributes().min_width, 1024);
    EXPECT_EQ(main->attributes().min_height, 700);
    EXPECT_EQ(main->attributes().max_width, std::nullopt);
    EXPECT_TRUE(main->is_visible());
    EXPECT_TRUE(main->is_resizable());
    EXPECT_FALSE(main->is_always_on_top());
    EXPECT_EQ(main->attributes().icon->rgba.size(), 4096u);
    headless::HeadlessWebView* page = platform.webview("main");
    EXPECT_NE(page, nullptr);
    if (page == nullptr)
      return fail("no main web view");
    EXPECT_EQ(page->url(), app.context().frontend_base_url().href());
    EXPECT_EQ(page->attributes().custom_protocols, std::vector<std::string>{"ipc"});
    app.exit(0);
    return success();
  });
  auto app = testing::build_or_die(builder, platform);

  auto result = app->run();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, 0);
  EXPECT_EQ(labels_at_hook, std::vector<std::string>{"main"});
  EXPECT_TRUE(platform.windows().empty());  // released at exit
}

TEST(ApplicationSetup, AFailedStepStopsTheLoopWithItsText) {
  struct Case {
    const char* name;
    std::optional<std::string> window_failure;
    std::optional<std::string> engine_failure;
    std::optional<std::string> hook_failure;
    std::string expected_error;
    bool hook_runs;
  };
  const Case cases[] = {
      {"window", "no display", std::nullopt, std::nullopt, "Failed to setup app: no display",
       false},
      // No window is built before the missing engine is known.
      {"web view engine", std::nullopt, "no engine", std::nullopt, "Failed to setup app: no engine",
       false},
      {"hook", std::nullopt, std::nullopt, "tray broke",
       "Failed to setup app: error encountered during setup hook: tray broke", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessPlatform platform;
    if (c.window_failure)
      platform.fail_next_window(*c.window_failure);
    if (c.engine_failure)
      platform.remove_webview_engine(*c.engine_failure);
    bool hook_ran = false;
    Builder builder;
    builder.set_setup_hook([&](AppHandle) -> Result<void> {
      hook_ran = true;
      if (c.hook_failure)
        return fail(*c.hook_failure);
      return success();
    });
    auto app = testing::build_or_die(builder, platform);
    auto result = app->run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.expected_error);
    EXPECT_EQ(hook_ran, c.hook_runs);
    EXPECT_EQ(platform.windows_created(), c.hook_runs ? 1u : 0u);
    EXPECT_TRUE(platform.windows().empty());
    EXPECT_FALSE(app->run());  // runs once
  }
}

// ---- page scripts --------------------------------------------------------------------------

TEST(ApplicationScripts, EachWebViewGetsTheBridgeThenTheServiceScriptsInOrder) {
  struct Case {
    std::string os_name;
    std::string sep;
    std::string delimiter;
  };
  for (const Case& c : {Case{"windows", "\\", ";"}, Case{"linux", "/", ":"}}) {
    SCOPED_TRACE(c.os_name);
    HeadlessPlatform platform;
    platform.system().set_os_name(c.os_name);
    auto log = std::make_shared<std::vector<std::string>>();
    Builder builder;
    builder.add_service(std::make_shared<RecordingModule>("notification", log, "/*toasts*/"))
        .add_service(std::make_shared<RecordingModule>("silent", log))
        .add_service(std::make_shared<RecordingModule>("shell", log, "/*links*/"));
    auto app = testing::build_or_die(builder, platform);
    ASSERT_TRUE(app->handle().create_window(mini_entry()));

    bridge::ScriptAssemblyInput expected;
    expected.invoke_key = app->invoke_key();
    expected.os_name = c.os_name;
    expected.window_label = "mini";
    expected.webview_label = "mini";
    expected.service_scripts = {
        "/*toasts*/", "/*links*/", bridge::path_service_script(c.sep, c.delimiter),
        bridge::event_service_script(), bridge::window_service_script(c.os_name)};
    ASSERT_NE(platform.webview("mini"), nullptr);
    EXPECT_EQ(platform.webview("mini")->init_scripts(), bridge::assemble_page_scripts(expected));
  }
}

// ---- windows -------------------------------------------------------------------------------

TEST(ApplicationWindows, CreateRefusesTakenLabelsAndResolvesThePage) {
  HeadlessPlatform platform;
  Builder builder;
  auto app = testing::build_or_die(builder, platform);
  AppHandle handle = app->handle();

  ASSERT_TRUE(handle.create_window(mini_entry()));
  EXPECT_EQ(platform.webview("mini")->url(), app->context().frontend_base_url().origin() + "/mini");
  auto again = handle.create_window(mini_entry());
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "a window with label `mini` already exists");

  config::WindowEntry bad = mini_entry();
  bad.label = "other";
  platform.fail_next_webview("no runtime");
  auto failed = handle.create_window(bad);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no runtime");
  EXPECT_FALSE(handle.get_window("other"));  // nothing half-built stays behind
  EXPECT_EQ(handle.window_labels(), std::vector<std::string>{"mini"});
}

TEST(ApplicationWindows, CreateFromAWorkerWaitsForTheMainThread) {
  HeadlessPlatform platform;
  Builder builder;
  auto app = testing::build_or_die(builder, platform);
  AppHandle handle = app->handle();
  // Empty until the worker has its answer, which tells "never finished" apart from "finished with
  // an error" after the run.
  std::optional<Result<void>> from_worker;
  // The task is posted before run(), so the worker may ask for its window before the loop is
  // turning; the call then has to wait until the main thread can serve it. Draining the workers
  // here instead of calling run() would leave nobody to do so.
  app->workers().post([&] {
    from_worker.emplace(handle.create_window(mini_entry()));
    // Called after the result is stored, so the result is in place once the loop has stopped and
    // run() has returned.
    handle.exit(0);
  });
  ASSERT_TRUE(app->run());
  ASSERT_TRUE(from_worker.has_value());
  EXPECT_TRUE(*from_worker) << from_worker->error();
  EXPECT_EQ(platform.windows_created(), 2u);  // main from the configuration, then mini
}

TEST(ApplicationWindows, WebViewDataFolderIsTheLocalDataFolderAndIdentifier) {
  HeadlessPlatform platform;
  const std::filesystem::path local =
      std::filesystem::temp_directory_path() /
      ("tarnwick-shell-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       "-" + std::to_string(reinterpret_cast<std::uintptr_t>(&platform)));
  std::filesystem::remove_all(local);
  platform.system().set_local_data_folder(local.string());
  Builder builder;
  auto app = testing::build_or_die(builder, platform);

  ASSERT_TRUE(app->handle().create_window(mini_entry()));
  const std::filesystem::path expected = local / "com.tarnwick.desktop";
  EXPECT_EQ(platform.webview("mini")->attributes().data_folder, expected.string());
  EXPECT_TRUE(std::filesystem::is_directory(expected));

  // A folder that cannot be created fails the web view with the system's text.
  std::filesystem::remove_all(local);
  { std::ofstream blocker(local); }
  config::WindowEntry other = mini_entry();
  other.label = "other";
  auto blocked = app->handle().create_window(other);
  EXPECT_FALSE(blocked);
  EXPECT_FALSE(blocked.error().empty());
  std::filesystem::remove_all(local);
}

// ---- exit rules ----------------------------------------------------------------------------

// Runs the application with main (from the configuration) and mini (from the hook) open, then
// plays the steps one task each; after each step the loop must still run or must have been
// asked to stop with 0, as the step says.
struct ExitStep {
  std::string what;
  std::function<void(HeadlessPlatform&, AppHandle)> act;
  // True while a window must still hold the program open. In the scenarios below the last step
  // alone sets it to false, because that step is expected to request the stop.
  bool keeps_running;
};

// Steps are queued before run() but act on windows that the setup step creates, so the scenario
// depends on setup finishing before the queued tasks start. The tasks refer to the steps by
// reference, which holds because the list outlives the run.
void run_exit_scenario(const std::vector<ExitStep>& steps) {
  HeadlessPlatform platform;
  auto log = std::make_shared<std::vector<std::string>>();
  Builder builder;
  builder.add_service(std::make_shared<RecordingModule>("notification", log));
  builder.set_setup_hook([](AppHandle app) { return app.create_window(mini_entry()); });
  auto app = testing::build_or_die(builder, platform);
  AppHandle handle = app->handle();
  for (const ExitStep& step : steps) {
    platform.loop().post([&platform, handle, &step] {
      // Set inside the task, since a trace in the surrounding loop would be gone by the time the
      // task runs.
      SCOPED_TRACE(step.what);
      step.act(platform, handle);
      // Read within the same task as the action, so the request to stop must be made at once and
      // not by some later task.
      EXPECT_EQ(!platform.loop().requested_exit_code().has_value(), step.keeps_running);
    });
  }
  auto result = app->run();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, 0);
  // The service's exit entry must be the last one logged, whichever way the program came to its
  // end.
  EXPECT_EQ(log->back(), "exit notification");
  EXPECT_TRUE(platform.windows().empty());
}

// The fatal check returns from this helper alone. A missing window therefore marks the test as
// failed without a null access, and the scenario still carries on with its next task.
void press_close(HeadlessPlatform& platform, const char* label) {
  HeadlessWindow* window = platform.window(label);
  ASSERT_NE(window, nullptr) << label;
  window->press_close_button();
}

TEST(ApplicationExit, ClosingWindowsEndsTheProgramOnlyAfterTheLastOne) {
  // Returns a step action bound to one label. Capturing the bare pointer is enough because the
  // labels are string literals, which live as long as the program.
  auto close = [](const char* label) {
    return [label](HeadlessPlatform& platform, AppHandle) { press_close(platform, label); };
  };
  // Both orders are played to show that main has no special role: closing it first leaves the
  // program running for mini, just as the reverse does.
  run_exit_scenario({{"close main", close("main"), true}, {"close mini", close("mini"), false}});
  run_exit_scenario({{"close mini", close("mini"), true}, {"close main", close("main"), false}});
  run_exit_scenario({{"destroy mini",
                      [](HeadlessPlatform&, AppHandle app) {
                        // Destroying from code must count like the close button. The lookup on the
                        // next line runs in the same task, so the label has to disappear at once.
                        EXPECT_TRUE(app.get_window("mini")->destroy());
                        EXPECT_FALSE(app.get_window("mini"));
                      },
                      true},
                     {"close main", close("main"), false}});
}

TEST(ApplicationExit, AnExitRequestEndsTheProgramWithWindowsOpen) {
  run_exit_scenario({{"exit", [](HeadlessPlatform&, AppHandle app) { app.exit(0); }, false}});
}

// ---- the bridge ----------------------------------------------------------------------------

struct Reply {
  std::optional<bridge::EndpointResponse> response;
  // Starts as false, so the thread check cannot pass unless the reply callback has really run.
  bool on_main_thread = false;
};

TEST(ApplicationBridge, APageCallReachesTheHandlerAndItsReplyReturnsOnTheMainThread) {
  struct Case {
    const char* name;
    bool answer_from_worker;
  };
  for (const Case& c : {Case{"at once", false}, Case{"from a worker", true}}) {
    SCOPED_TRACE(c.name);
    HeadlessPlatform platform;
    std::string seen_window;
    Builder builder;
    builder.set_command_handler([&](AppHandle app, bridge::CommandCall& call) {
      if (call.command != "open_mini_window")
        return false;
      seen_window = call.call.window_label;
      if (!c.answer_from_worker) {
        call.responder.resolve("opened");
        return true;
      }
      auto responder = std::make_shared<bridge::Responder>(std::move(call.responder));
      app.workers().post([responder] { responder->resolve("opened"); });
      return true;
    });
    auto app = testing::build_or_die(builder, platform);
    Reply reply;
    platform.loop().post([&] {
      platform.webview("main")->send_request(
          testing::page_call(*app, "open_mini_window"), [&](bridge::EndpointResponse response) {
            reply.on_main_thread = platform.loop().is_main_thread();
            reply.response = std::move(response);
            app->exit(0);
          });
    });
    ASSERT_TRUE(app->run());
    ASSERT_TRUE(reply.response.has_value());
    EXPECT_TRUE(reply.on_main_thread);
    EXPECT_EQ(reply.response->status, 200);
    EXPECT_EQ(reply.response->headers.get(page_api::kResponseStatusHeader), "ok");
    EXPECT_EQ(testing::body_text(*reply.response), "\"opened\"");
    EXPECT_EQ(seen_window, "main");
  }
}

// Where the backend answers script messages, the page scripts are told to send small calls
// that way, and such a call is answered through the reply, on the main thread, exactly once.
TEST(ApplicationBridge, AMessageForAReplyIsAnsweredThroughTheReply) {
  for (const bool offered : {false, true}) {
    SCOPED_TRACE(offered);
    HeadlessPlatform platform;
    platform.offer_message_replies(offered);
    Builder builder;
    builder.set_command_handler([](AppHandle, bridge::CommandCall& call) {
      if (call.command != "open_mini_window")
        return false;
      call.responder.resolve("opened");
      return true;
    });
    auto app = testing::build_or_die(builder, platform);
    ASSERT_TRUE(app->handle().create_window(config::main_window_entry()));
    headless::HeadlessWebView* page = platform.webview("main");
    const auto& scripts = page->init_scripts();
    const bool told = std::any_of(scripts.begin(), scripts.end(), [](const std::string& script) {
      return script.find(page_api::kReplyMessageHandler) != std::string::npos;
    });
    EXPECT_EQ(told, offered);
    page->commit_load();
    page->clear_evaluated_scripts();
    const bridge::Json message = {{"cmd", "open_mini_window"},
                                  {"callback", 1},
                                  {"error", 2},
                                  {"payload", bridge::Json::object()},
                                  {"options", bridge::Json::object()},
                                  {std::string(page_api::kInvokeKeyField), app->invoke_key()}};
    std::vector<std::optional<std::string>> replies;
    const bool sent = page->send_message_with_reply(
        message.dump(), [&](std::optional<std::string> reply) { replies.push_back(reply); });
    platform.loop().run_until_idle();
    EXPECT_EQ(sent, offered);
    if (offered) {
      EXPECT_EQ(replies, std::vector<std::optional<std::string>>{R"(["ok","opened"])"});
    }
    EXPECT_TRUE(page->evaluated_scripts().empty());
  }
}

TEST(ApplicationBridge, APostedMessageIsAnsweredWithAScriptInTheSameWebView) {
  HeadlessPlatform platform;
  Builder builder;
  builder.set_command_handler([](AppHandle, bridge::CommandCall& call) {
    if (call.command != "open_mini_window")
      return false;
    call.responder.resolve("opened");
    return true;
  });
  auto app = testing::build_or_die(builder, platform);
  ASSERT_TRUE(app->handle().create_window(config::main_window_entry()));
  headless::HeadlessWebView* page = platform.webview("main");
  page->clear_evaluated_scripts();
  bridge::Json message = {{"cmd", "open_mini_window"},
                          {"callback", 4242},
                          {"error", 4343},
                          {"payload", bridge::Json::object()},
                          {"options", bridge::Json::object()},
                          {std::string(page_api::kInvokeKeyField), app->invoke_key()}};
  page->post_message(message.dump(), app->context().frontend_base_url().href());
  platform.loop().run_until_idle();
  ASSERT_EQ(page->evaluated_scripts().size(), 1u);
  EXPECT_NE(page->evaluated_scripts()[0].find("4242"), std::string::npos);
  EXPECT_NE(page->evaluated_scripts()[0].find("opened"), std::string::npos);

  // A message with another key gets no answer at all.
  page->clear_evaluated_scripts();
  message[std::string(page_api::kInvokeKeyField)] = std::string(32, '0');
  page->post_message(message.dump(), app->context().frontend_base_url().href());
  platform.loop().run_until_idle();
  EXPECT_TRUE(page->evaluated_scripts().empty());
}

// ---- the service out of reach, reload keys, stop requests ---------------------------------

TEST(ApplicationOffline, AnUnreachableServicePageBecomesTheOfflinePageWithoutGrants) {
  HeadlessPlatform platform;
  int handled_calls = 0;
  Builder builder;
  builder.set_command_handler([&](AppHandle, bridge::CommandCall& call) {
    // Counts and answers whatever command arrives, so a single call slipping past the permission
    // check would show up in the counter.
    ++handled_calls;
    call.responder.resolve(nullptr);
    return true;
  });
  auto app = testing::build_or_die(builder, platform);
  ASSERT_TRUE(app->handle().create_window(config::main_window_entry()));
  headless::HeadlessWebView* page = platform.webview("main");
  const std::string target = app->context().frontend_base_url().href() + "alerts?x=1";

  // Another site's failure keeps the engine's own error page.
  EXPECT_FALSE(page->fail_load("https://example.com/"));
  EXPECT_TRUE(page->shown_html().empty());

  ASSERT_TRUE(page->fail_load(target));
  ASSERT_EQ(page->shown_html().size(), 1u);
  EXPECT_NE(page->shown_html()[0].find("重試"), std::string::npos);
  // The offline page is shown as supplied text, so the web view no longer knows the wanted
  // address. The application has to remember it for the retry below.
  EXPECT_EQ(page->url(), "about:blank");
  page->finish_load();

  // The offline document may not call anything, even with the right key.
  page->clear_evaluated_scripts();
  bridge::Json message = {{"cmd", "open_mini_window"},
                          {"callback", 1},
                          {"error", 2},
                          {"payload", bridge::Json::object()},
                          {"options", bridge::Json::object()},
                          {std::string(page_api::kInvokeKeyField), app->invoke_key()}};
  // Names no sender, so the call is judged by the document now in place, the offline page.
  page->post_message(message.dump());
  platform.loop().run_until_idle();
  EXPECT_EQ(handled_calls, 0);

  // A reload key there tries the wanted page at once; once it loads, reload keys reload.
  page->press_reload_key(false);
  EXPECT_EQ(page->history().back(), target);
  EXPECT_EQ(page->reload_count(), 0);
  // Completes the retry. Without it the next key press would not yet find the service page loaded
  // and could not be expected to count as a reload.
  page->finish_load();
  page->press_reload_key(true);
  EXPECT_EQ(page->reload_count(), 1);
  EXPECT_TRUE(page->last_reload_bypassed_cache());
}

TEST(ApplicationExit, AStopRequestFromTheSystemEndsTheProgramAsTheExitItemDoes) {
  HeadlessPlatform platform;
  Builder builder;
  builder.set_setup_hook([&](AppHandle app) -> Result<void> {
    EXPECT_TRUE(app.create_window(mini_entry()));
    // True means somebody is listening, so the stop handler must be installed before the setup
    // hook runs. Two windows are open at this point, and the program must end regardless of them.
    EXPECT_TRUE(platform.loop().deliver_stop_request());
    return success();
  });
  auto app = testing::build_or_die(builder, platform);
  auto result = app->run();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, 0);
  EXPECT_TRUE(platform.windows().empty());
  // After the run nobody listens any more.
  EXPECT_FALSE(platform.loop().deliver_stop_request());
}

// Registers a page listener for `event` from the web view `label`, through the bridge.
void listen(Application& app, HeadlessPlatform& platform, const std::string& label,
            std::string_view event) {
  bridge::Json payload = {
      {"event", std::string(event)}, {"target", {{"kind", "Any"}}}, {"handler", 77}};
  std::optional<bridge::EndpointResponse> reply;
  platform.webview(label)->send_request(
      testing::page_call(app, "plugin:event|listen", payload),
      [&](bridge::EndpointResponse response) { reply = std::move(response); });
  platform.loop().run_until_idle();
  ASSERT_TRUE(reply.has_value());
  ASSERT_EQ(reply->headers.get(page_api::kResponseStatusHeader), "ok")
      << testing::body_text(*reply);
}

TEST(ApplicationWindowEvents, AListeningPageKeepsItsWindowOpenOnClose) {
  HeadlessPlatform platform;
  Builder builder;
  auto app = testing::build_or_die(builder, platform);
  ASSERT_TRUE(app->handle().create_window(mini_entry()));
  // A second window that differs just in having no close listener, so the different outcomes below
  // can be put down to the listener.
  config::WindowEntry other = mini_entry();
  other.label = "other";
  ASSERT_TRUE(app->handle().create_window(other));
  listen(*app, platform, "mini", page_api::kEventCloseRequested);
  platform.webview("mini")->clear_evaluated_scripts();

  platform.window("mini")->press_close_button();
  platform.window("other")->press_close_button();
  platform.loop().run_until_idle();

  ASSERT_NE(platform.window("mini"), nullptr);  // the page decides
  const auto& delivered = platform.webview("mini")->evaluated_scripts();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_NE(delivered[0].find(page_api::kEventCloseRequested), std::string::npos);
  EXPECT_EQ(platform.window("other"), nullptr);  // no listener there: it closed
  EXPECT_EQ(app->window_labels(), std::vector<std::string>{"mini"});
  // With mini kept open a window remains, so closing the other one must not request the stop.
  EXPECT_FALSE(platform.loop().requested_exit_code().has_value());
}

TEST(ApplicationWindowEvents, NativeChangesReachListeningPagesWithTheirPayloads) {
  struct Case {
    std::string_view event;
    std::function<void(HeadlessWindow&)> fire;
    bridge::Json payload;
  };
  const Case cases[] = {
      {page_api::kEventResize,
       [](HeadlessWindow& w) {
         w.fire_resized({800, 500});
       },
       {{"width", 800}, {"height", 500}}},
      {page_api::kEventMove,
       [](HeadlessWindow& w) {
         w.fire_moved({-20, 40});
       },
       {{"x", -20}, {"y", 40}}},
      {page_api::kEventBlur, [](HeadlessWindow& w) { w.fire_focus_changed(false); }, nullptr},
      {page_api::kEventScaleChange,
       [](HeadlessWindow& w) { w.fire_scale_factor_changed(2.0); },
       {{"scaleFactor", 2.0}, {"size", {{"width", 640}, {"height", 1200}}}}},
      {page_api::kEventThemeChanged, [](HeadlessWindow& w) { w.fire_theme_changed(Theme::kDark); },
       "dark"},
      {page_api::kEventDragDrop,
       [](HeadlessWindow& w) {
         w.fire_drag({DragEvent::Kind::kDrop, {"C:\\a.txt"}, {5, 6}});
       },
       {{"paths", {"C:\\a.txt"}}, {"position", {{"x", 5}, {"y", 6}}}}},
      {page_api::kEventDragLeave,
       [](HeadlessWindow& w) {
         w.fire_drag({DragEvent::Kind::kLeave, {}, {}});
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event));
    HeadlessPlatform platform;
    Builder builder;
    auto app = testing::build_or_die(builder, platform);
    ASSERT_TRUE(app->handle().create_window(mini_entry()));
    listen(*app, platform, "mini", c.event);
    headless::HeadlessWebView* page = platform.webview("mini");
    page->clear_evaluated_scripts();

    c.fire(*platform.window("mini"));
    platform.loop().run_until_idle();

    ASSERT_EQ(page->evaluated_scripts().size(), 1u);
    const std::string& script = page->evaluated_scripts()[0];
    EXPECT_NE(script.find(std::string(c.event)), std::string::npos) << script;
    bridge::Json record = {{"event", std::string(c.event)}, {"payload", c.payload}};
    EXPECT_NE(script.find(record.dump()), std::string::npos) << script;
  }
}

TEST(ApplicationWindowEvents, CreatedWindowsAreAnnouncedToEveryListener) {
  HeadlessPlatform platform;
  Builder builder;
  auto app = testing::build_or_die(builder, platform);
  ASSERT_TRUE(app->handle().create_window(config::main_window_entry()));
  // Registered after main was created and from main's own page, so what arrives below concerns
  // mini and has crossed from one window to another.
  listen(*app, platform, "main", page_api::kEventWindowCreated);
  listen(*app, platform, "main", page_api::kEventWebviewCreated);
  platform.webview("main")->clear_evaluated_scripts();

  ASSERT_TRUE(app->handle().create_window(mini_entry()));
  platform.loop().run_until_idle();

  const auto& delivered = platform.webview("main")->evaluated_scripts();
  // Order counts as well as number: the window is announced before the web view inside it.
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_NE(delivered[0].find(page_api::kEventWindowCreated), std::string::npos);
  EXPECT_NE(delivered[1].find(page_api::kEventWebviewCreated), std::string::npos);
  EXPECT_NE(delivered[1].find(R"({"label":"mini"})"), std::string::npos);
}

}  // namespace
}  // namespace tarnwick::shell

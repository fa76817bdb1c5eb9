/*
 * Drives a window's web view whose creation finishes late and checks what its gate does in the
 * meantime. The gate is what the application hands out, while the headless page behind it records
 * what really arrived, so each test compares the two sides. A test settles the creation itself
 * through finish_creation, with success or with a failure. Failure has two outcomes: a window made
 * on demand disappears alone, but the main window's failure ends the run.
 */
#include "shell/gated_webview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "shell/builder.h"
#include "unit/shell/shell_test_support.h"

namespace tarnwick::shell {
namespace {

using headless::HeadlessPlatform;
using headless::HeadlessWebView;

// The label is the key by which the tests look up the window, its gate and its headless page, so
// it must stay "mini".
config::WindowEntry mini_entry() {
  config::WindowEntry entry;
  entry.label = "mini";
  entry.url = "/mini";
  entry.title = "mini";
  entry.width = 320;
  entry.height = 600;
  return entry;
}

// Runs the program with a setup hook that builds a mini window whose web view finishes later,
// then `after` on the next task, then asks to exit with 7 unless the program ended before.
Result<int> run_with_late_mini(HeadlessPlatform& platform,
                               std::function<void(AppHandle, HeadlessWebView&)> after) {
  Builder builder;
  builder.set_setup_hook([&platform, after](AppHandle app) -> Result<void> {
    // Must come before create_window, since it holds back the next web view to be created; the
    // main window's view is not affected.
    platform.defer_next_webview();
    auto created = app.create_window(mini_entry());
    if (!created) return created;
    HeadlessWebView* page = platform.webview("mini");
    if (page == nullptr) return fail("no mini web view");
    // Posted rather than called, so that `after` runs once the setup hook has returned and the
    // window is still waiting for its web view.
    app.post_to_main_thread([app, page, after] {
      after(app, *page);
      // Queued only after `after` has returned, so the exit cannot overtake its checks. A result
      // of 7 therefore shows that the program was still running by then.
      app.post_to_main_thread([app] { app.exit(7); });
    });
    return success();
  });
  auto app = testing::build_or_die(builder, platform);
  return app->run();
}

TEST(GatedWebView, CallsBeforeReadyWaitAndRunInOrderOnceReady) {
  HeadlessPlatform platform;
  auto result = run_with_late_mini(platform, [](AppHandle app, HeadlessWebView& page) {
    NativeWebView* gate = app.native_webview("mini");
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->is_ready());
    const std::string first_page = gate->url();
    gate->evaluate_script("one()");
    EXPECT_TRUE(gate->navigate("https://example.test/next"));
    gate->evaluate_script("two()");
    EXPECT_TRUE(page.evaluated_scripts().empty());  // nothing reached the web view yet
    // The gate already reports the new address below, while the page's history still holds only
    // the first one.
    EXPECT_EQ(page.history(), std::vector<std::string>{first_page});
    EXPECT_EQ(gate->url(), "https://example.test/next");

    page.finish_creation(success());
    EXPECT_TRUE(gate->is_ready());
    // The navigation was asked for between the two scripts, but the page keeps scripts and
    // addresses in separate lists, so the order is compared within each list.
    EXPECT_EQ(page.evaluated_scripts(), (std::vector<std::string>{"one()", "two()"}));
    EXPECT_EQ(page.history(),
              (std::vector<std::string>{first_page, "https://example.test/next"}));
    gate->evaluate_script("three()");  // after ready: straight through
    EXPECT_EQ(page.evaluated_scripts().back(), "three()");
    EXPECT_TRUE(app.get_window("mini"));
  });
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, 7);
}

TEST(GatedWebView, AWindowBuiltOnDemandGoesWhenItsWebViewFails) {
  HeadlessPlatform platform;
  auto result = run_with_late_mini(platform, [&platform](AppHandle app, HeadlessWebView& page) {
    // Waits in the gate and must be dropped with it when the creation fails, not run.
    app.native_webview("mini")->evaluate_script("never()");
    page.finish_creation(fail("the runtime gave up"));
    EXPECT_TRUE(page.evaluated_scripts().empty());
    EXPECT_EQ(platform.window("mini"), nullptr);
    EXPECT_FALSE(app.get_window("mini"));
    EXPECT_TRUE(app.get_window("main"));  // the program goes on with its main window
  });
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, 7);
}

TEST(GatedWebView, TheMainWindowsWebViewFailingLaterFailsTheSetupStep) {
  HeadlessPlatform platform;
  // Set before the application is built, so here the main window's own web view is the one held
  // back.
  platform.defer_next_webview();
  HeadlessWebView* main_page = nullptr;
  Builder builder;
  builder.set_setup_hook([&](AppHandle app) -> Result<void> {
    main_page = platform.webview("main");
    if (main_page == nullptr) return fail("no main web view");
    // The hook itself succeeds; the failure arrives in a later task and still counts as a failed
    // setup step, so run() returns an error and no exit code.
    app.post_to_main_thread([&] { main_page->finish_creation(fail("no runtime here")); });
    return success();
  });
  auto app = testing::build_or_die(builder, platform);
  auto result = app->run();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Failed to setup app: no runtime here");
  EXPECT_TRUE(platform.windows().empty());
}

}  // namespace
}  // namespace tarnwick::shell

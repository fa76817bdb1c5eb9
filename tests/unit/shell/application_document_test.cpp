// The shell's side of a page's lifetime: what a document registers ends with it, its calls are
// judged by the document that sent them, and replies and queued data go to that document only.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "bridge/page_api.h"
#include "platform/headless/headless_platform.h"
#include "shell/application.h"
#include "shell/builder.h"
#include "shell/page_recovery.h"
#include "unit/shell/shell_test_support.h"

namespace tarnwick::shell {
namespace {

using headless::HeadlessPlatform;
using headless::HeadlessWebView;

constexpr std::uint32_t kSuccessId = 4242;
constexpr std::uint32_t kErrorId = 4343;

// An application with the main and mini windows, each showing its first committed page, and an
// application handler whose commands local pages may call: "count" answers how often it ran,
// "hold" keeps its responder for the test, "large" answers a result too big to travel inline.
struct Fixture {
  HeadlessPlatform platform;
  std::unique_ptr<Application> app;
  int counted = 0;
  std::optional<bridge::Responder> held;

  Fixture() {
    Builder builder;
    builder.set_command_handler([this](AppHandle, bridge::CommandCall& call) {
      if (call.command == "count") {
        call.responder.resolve(++counted);
      } else if (call.command == "hold") {
        held = std::move(call.responder);
      } else if (call.command == "large") {
        call.responder.resolve(bridge::Json::array({std::string(20000, 'x')}));
      } else {
        return false;
      }
      return true;
    });
    app = testing::build_or_die(builder, platform);
    config::WindowEntry mini;
    mini.label = "mini";
    mini.url = "/mini";
    EXPECT_TRUE(app->handle().create_window(config::main_window_entry()));
    EXPECT_TRUE(app->handle().create_window(mini));
    page("main").commit_load();
    page("mini").commit_load();
  }

  HeadlessWebView& page(const std::string& label) { return *platform.webview(label); }
  std::string service(std::string_view path = "") const {
    return app->context().frontend_base_url().href() + std::string(path);
  }

  // The page posts a call through the message channel (the endpoint route blocked, unless
  // `blocked` is false); returns the scripts the host evaluated in it.
  std::vector<std::string> post(const std::string& label, std::string_view command,
                                bool blocked = true, bridge::Json headers = bridge::Json::object(),
                                std::optional<std::string> sender = std::nullopt) {
    HeadlessWebView& webview = page(label);
    webview.clear_evaluated_scripts();
    bridge::Json message = {
        {"cmd", std::string(command)},
        {"callback", kSuccessId},
        {"error", kErrorId},
        {"payload", bridge::Json::object()},
        {"options", {{"headers", headers}, {"customProtocolIpcBlocked", blocked}}},
        {std::string(page_api::kInvokeKeyField), app->invoke_key()}};
    webview.post_message(message.dump(), std::move(sender));
    platform.loop().run_until_idle();
    return webview.evaluated_scripts();
  }

  // Registers a listener for the event from the page, through the endpoint.
  void listen(const std::string& label, std::string_view event) {
    std::optional<bridge::EndpointResponse> reply;
    bridge::Json payload = {
        {"event", std::string(event)}, {"target", {{"kind", "Any"}}}, {"handler", 77}};
    page(label).send_request(testing::page_call(*app, "plugin:event|listen", payload),
                             [&](bridge::EndpointResponse response) { reply = response; });
    platform.loop().run_until_idle();
    ASSERT_TRUE(reply.has_value());
    ASSERT_EQ(reply->headers.get(page_api::kResponseStatusHeader), "ok");
  }

  // The scripts evaluated in the page while `action` ran.
  template <typename Action>
  std::vector<std::string> scripts_during(const std::string& label, Action action) {
    page(label).clear_evaluated_scripts();
    action();
    platform.loop().run_until_idle();
    return page(label).evaluated_scripts();
  }
};

std::string refusal(std::string_view command) {
  return "runCallback(" + std::to_string(kErrorId) + ", \"Command " + std::string(command) +
         " not allowed by ACL\")";
}

bool contains(const std::vector<std::string>& scripts, const std::string& text) {
  for (const std::string& script : scripts) {
    if (script.find(text) != std::string::npos)
      return true;
  }
  return false;
}

// The data id of the fetch script among the scripts.
std::string fetched_data_id(const std::vector<std::string>& scripts) {
  static const std::regex kHeader(std::string(page_api::kChannelDataIdHeader) + "\": \"(\\d+)\"");
  std::smatch match;
  for (const std::string& script : scripts) {
    if (std::regex_search(script, match, kHeader))
      return match[1];
  }
  return {};
}

TEST(ApplicationDocuments, ListenersEndWithTheDocumentThatRegisteredThem) {
  struct Case {
    const char* name;
    std::string next;  // where the main window goes; empty: it reloads
  };
  const std::vector<Case> cases = {
      {"reload", ""},
      {"navigation within the service", "quotes?code=2330"},
      {"navigation to another site", "https://elsewhere.example/"},
      {"history step back to the first page", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.listen("main", page_api::kEventCloseRequested);
    f.listen("main", page_api::kEventResize);
    f.listen("mini", page_api::kEventResize);
    if (!c.next.empty()) {
      const std::string next =
          c.next.find("://") == std::string::npos ? f.service(c.next == "/" ? "" : c.next) : c.next;
      ASSERT_TRUE(f.page("main").navigate(next));
      // Still loading: the old page keeps its listeners until the new one commits.
      EXPECT_TRUE(f.app->events().has_listener("main", page_api::kEventResize));
    }
    f.page("main").commit_load();

    EXPECT_FALSE(f.app->events().has_listener("main", page_api::kEventResize));
    EXPECT_TRUE(f.scripts_during("main", [&] {
                   f.platform.window("main")->fire_resized({900, 700});
                 }).empty());
    // The other window keeps its listener.
    EXPECT_EQ(f.scripts_during("mini",
                               [&] {
                                 f.platform.window("mini")->fire_resized({300, 500});
                               })
                  .size(),
              1u);
    // No veto left: the close button closes the window.
    f.platform.window("main")->press_close_button();
    f.platform.loop().run_until_idle();
    EXPECT_EQ(f.platform.window("main"), nullptr);
    EXPECT_EQ(f.app->window_labels(), std::vector<std::string>{"mini"});
  }
}

TEST(ApplicationDocuments, FiftyReloadsLeaveOneListenerToDeliverTo) {
  Fixture f;
  for (int reload = 0; reload < 50; ++reload) {
    f.page("main").commit_load();
    f.listen("main", page_api::kEventResize);
  }
  const auto delivered = f.scripts_during("main", [&] {
    f.platform.window("main")->fire_resized({1000, 800});
  });
  ASSERT_EQ(delivered.size(), 1u);
  // The delivery names exactly one listener id.
  EXPECT_TRUE(std::regex_search(delivered[0], std::regex(R"(\}, \[\d+\]\); \} \}\)\(\);$)")))
      << delivered[0];
}

TEST(ApplicationDocuments, RepliesForAGoneDocumentAreDropped) {
  Fixture f;
  EXPECT_TRUE(f.post("main", "hold").empty());
  ASSERT_TRUE(f.held.has_value());
  f.page("main").commit_load();  // a reload while the call is pending
  EXPECT_TRUE(f.scripts_during("main", [&] { f.held->resolve("late"); }).empty());

  // The new document's own calls are answered as ever.
  EXPECT_TRUE(contains(f.post("main", "count"), "runCallback(4242, 1)"));
}

// Posted calls are judged by the document that sent them: the one the web view names, else
// the last committed one, never one still loading; without a committed document, by none.
TEST(ApplicationDocuments, PostedCallsAreJudgedByTheSendingDocument) {
  HeadlessPlatform platform;
  Builder builder;
  int ran = 0;
  builder.set_command_handler([&](AppHandle, bridge::CommandCall& call) {
    if (call.command != "count")
      return false;
    call.responder.resolve(++ran);
    return true;
  });
  auto app = testing::build_or_die(builder, platform);
  ASSERT_TRUE(app->handle().create_window(config::main_window_entry()));
  HeadlessWebView& page = *platform.webview("main");
  const std::string service = app->context().frontend_base_url().href();
  auto post = [&](std::optional<std::string> sender = std::nullopt) {
    page.clear_evaluated_scripts();
    bridge::Json message = {{"cmd", "count"},
                            {"callback", kSuccessId},
                            {"error", kErrorId},
                            {"payload", bridge::Json::object()},
                            {"options", {{"customProtocolIpcBlocked", true}}},
                            {std::string(page_api::kInvokeKeyField), app->invoke_key()}};
    page.post_message(message.dump(), std::move(sender));
    platform.loop().run_until_idle();
    return page.evaluated_scripts();
  };

  // Nothing committed yet (the service page is still loading).
  EXPECT_TRUE(contains(post(), refusal("count")));
  // A page of another site, which sends the window to the service.
  ASSERT_TRUE(page.navigate("https://elsewhere.example/start"));
  page.commit_load();
  EXPECT_TRUE(contains(post(), refusal("count")));
  ASSERT_TRUE(page.navigate(service + "landing"));
  EXPECT_EQ(page.url(), service + "landing");  // the address shown is already the service's
  EXPECT_TRUE(contains(post(), refusal("count")));
  EXPECT_EQ(ran, 0);
  // Once the service page has committed, its calls run.
  page.commit_load();
  EXPECT_TRUE(contains(post(), "runCallback(4242, 1)"));
  // A sender the web view names itself decides over the committed address.
  EXPECT_TRUE(contains(post("https://elsewhere.example/frame"), refusal("count")));
  EXPECT_EQ(ran, 1);
}

TEST(ApplicationDocuments, QueuedBodiesGoOnlyToTheirDocumentAndEndWithIt) {
  Fixture f;
  auto large_from = [&](const std::string& label) {
    return fetched_data_id(f.post(label, "large", /*blocked=*/false));
  };
  auto fetch = [&](const std::string& label, const std::string& id) {
    return f.post(label, page_api::kChannelFetchFullName, true,
                  {{std::string(page_api::kChannelDataIdHeader), id}});
  };
  const std::string not_found = "runCallback(" + std::to_string(kErrorId) + ", \"data not found\")";

  const std::string first = large_from("main");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(contains(fetch("mini", first), not_found));
  EXPECT_GT(f.app->channel_queue().queued_bytes(), 20000u);

  // A reload drops what the old page never fetched; the new page's large replies still work.
  f.page("main").commit_load();
  EXPECT_EQ(f.app->channel_queue().queued_bytes(), 0u);
  EXPECT_TRUE(contains(fetch("main", first), not_found));
  const std::string second = large_from("main");
  EXPECT_TRUE(contains(fetch("main", second), std::string(20000, 'x')));

  // Closing the window drops its bodies too.
  ASSERT_FALSE(large_from("main").empty());
  EXPECT_GT(f.app->channel_queue().queued_bytes(), 0u);
  f.platform.window("main")->press_close_button();
  f.platform.loop().run_until_idle();
  EXPECT_EQ(f.app->channel_queue().queued_bytes(), 0u);
}

TEST(ApplicationDocuments, APageLostWithItsProcessComesBackWithoutWhatItRegistered) {
  Fixture f;
  f.listen("main", page_api::kEventResize);
  f.listen("mini", page_api::kEventResize);
  ASSERT_FALSE(fetched_data_id(f.post("main", "large", /*blocked=*/false)).empty());
  const std::string shown = f.page("main").url();

  f.page("main").lose_process(ProcessGoneReason::kCrashed);
  // Gone at once, before any new document commits.
  EXPECT_FALSE(f.app->events().has_listener("main", page_api::kEventResize));
  EXPECT_EQ(f.app->channel_queue().queued_bytes(), 0u);
  EXPECT_TRUE(f.app->events().has_listener("mini", page_api::kEventResize));
  EXPECT_EQ(f.page("main").reload_count(), 1);
  EXPECT_EQ(f.page("main").url(), shown);

  // The page comes back and the bridge answers it.
  f.page("main").commit_load();
  EXPECT_TRUE(contains(f.post("main", "count"), "runCallback(4242, 1)"));
}

TEST(ApplicationDocuments, APageThatKeepsDyingBacksOffToTheOfflinePage) {
  Fixture f;
  const std::string shown = f.page("main").url();
  for (int loss = 1; loss <= PageRecovery::kImmediateReloads; ++loss) {
    f.page("main").lose_process(ProcessGoneReason::kCrashed);
    EXPECT_EQ(f.page("main").reload_count(), loss);
    f.page("main").commit_load();
  }
  EXPECT_TRUE(f.page("main").shown_html().empty());
  // The fourth loss in a row: no reload, the offline page, which loads the page in 2 s.
  f.page("main").lose_process(ProcessGoneReason::kOutOfMemory);
  EXPECT_EQ(f.page("main").reload_count(), PageRecovery::kImmediateReloads);
  ASSERT_EQ(f.page("main").shown_html().size(), 1u);
  EXPECT_NE(f.page("main").shown_html()[0].find("let remaining = 2;"), std::string::npos);
  EXPECT_NE(f.page("main").shown_html()[0].find(shown), std::string::npos);
  f.page("main").commit_load();
  // Lost again on the offline page: the next wait is longer, and still for the same page.
  f.page("main").lose_process(ProcessGoneReason::kUnresponsive);
  ASSERT_EQ(f.page("main").shown_html().size(), 2u);
  EXPECT_NE(f.page("main").shown_html()[1].find("let remaining = 4;"), std::string::npos);
  EXPECT_NE(f.page("main").shown_html()[1].find(shown), std::string::npos);
  // A reload key on the offline page tries the page at once.
  f.page("main").press_reload_key(false);
  EXPECT_EQ(f.page("main").history().back(), shown);
}

// The engine behind a window's web view ended: the window gets a new web view, made as the first
// one was, whose first page is the page that was shown; the other window keeps its own.
TEST(ApplicationDocuments, AGoneEngineGivesTheWindowANewWebViewThatLoadsThePage) {
  Fixture f;
  f.listen("main", page_api::kEventResize);
  ASSERT_TRUE(f.page("main").navigate(f.service("alerts")));
  f.page("main").commit_load();
  const WebViewAttributes first = f.page("main").attributes();
  HeadlessWebView* mini = &f.page("mini");

  f.page("main").lose_process(ProcessGoneReason::kEngineGone);
  EXPECT_FALSE(f.app->events().has_listener("main", page_api::kEventResize));
  f.platform.loop().run_until_idle();

  HeadlessWebView& remade = f.page("main");
  EXPECT_EQ(remade.history(), (std::vector<std::string>{f.service("alerts")}));
  EXPECT_EQ(remade.reload_count(), 0);
  EXPECT_EQ(remade.init_scripts(), first.init_scripts);
  EXPECT_EQ(remade.attributes().data_folder, first.data_folder);
  EXPECT_EQ(remade.attributes().custom_protocols, first.custom_protocols);
  EXPECT_EQ(remade.attributes().rules, first.rules);
  EXPECT_EQ(&f.page("mini"), mini);
  EXPECT_EQ(f.app->window_labels(), (std::vector<std::string>{"main", "mini"}));
  // The new page has the bridge.
  remade.commit_load();
  EXPECT_TRUE(contains(f.post("main", "count"), "runCallback(4242, 1)"));
}

// An engine that keeps dying is started again at once three times in a row, then only after
// 2, 4, 8 … seconds (at most 60), and never given up: the window always gets its page back.
TEST(ApplicationDocuments, AnEngineThatKeepsDyingIsStartedAgainAfterLongerWaits) {
  using std::chrono::milliseconds;
  Fixture f;
  headless::HeadlessEventLoop& loop = f.platform.loop();
  const std::string shown = f.page("main").url();
  // The web view that dies has a history; a new one has only the page it loaded.
  const std::vector<std::string> old_history = {shown, shown};
  const std::vector<std::string> new_history = {shown};
  for (int loss = 1; loss <= PageRecovery::kImmediateReloads; ++loss) {
    SCOPED_TRACE(loss);
    ASSERT_TRUE(f.page("main").navigate(shown));
    f.page("main").lose_process(ProcessGoneReason::kEngineGone);
    loop.run_until_idle();
    EXPECT_EQ(f.page("main").history(), new_history);
    EXPECT_EQ(loop.delayed_count(), 0u);
    f.page("main").commit_load();
  }
  for (int wait_seconds : {2, 4, 8, 16, 32, 60, 60}) {
    SCOPED_TRACE(wait_seconds);
    ASSERT_TRUE(f.page("main").navigate(shown));
    f.page("main").lose_process(ProcessGoneReason::kEngineGone);
    loop.run_until_idle();
    EXPECT_EQ(loop.delayed_count(), 1u);
    // Not a moment early: the dead web view stays until the wait is over.
    EXPECT_EQ(loop.advance_time(milliseconds(wait_seconds * 1000 - 1)), 0u);
    loop.run_until_idle();
    EXPECT_EQ(f.page("main").history(), old_history);
    EXPECT_EQ(loop.advance_time(milliseconds(1)), 1u);
    loop.run_until_idle();
    EXPECT_EQ(f.page("main").history(), new_history);
    EXPECT_EQ(f.page("main").reload_count(), 0);
    f.page("main").commit_load();
  }
  EXPECT_EQ(f.app->window_labels(), (std::vector<std::string>{"main", "mini"}));
  // The other window is untouched, and the new page has the bridge.
  EXPECT_TRUE(contains(f.post("main", "count"), "runCallback(4242, 1)"));
  EXPECT_TRUE(contains(f.post("mini", "count"), "runCallback(4242, 2)"));
}

// A window closed while its engine waits to be started again gets no web view when the wait
// is over, nor does a new window that took its label meanwhile; the program goes on.
TEST(ApplicationDocuments, AWindowClosedWhileItsEngineWaitsIsNotMadeAgain) {
  for (bool opened_again : {false, true}) {
    SCOPED_TRACE(opened_again);
    Fixture f;
    headless::HeadlessEventLoop& loop = f.platform.loop();
    for (int loss = 1; loss <= PageRecovery::kImmediateReloads; ++loss) {
      f.page("mini").lose_process(ProcessGoneReason::kEngineGone);
      loop.run_until_idle();
      f.page("mini").commit_load();
    }
    f.page("mini").lose_process(ProcessGoneReason::kEngineGone);
    loop.run_until_idle();
    ASSERT_EQ(loop.delayed_count(), 1u);
    f.platform.window("mini")->press_close_button();
    loop.run_until_idle();
    std::vector<std::string> fresh_history;
    if (opened_again) {
      config::WindowEntry mini;
      mini.label = "mini";
      mini.url = "/mini";
      ASSERT_TRUE(f.app->handle().create_window(mini));
      f.page("mini").commit_load();
      ASSERT_TRUE(f.page("mini").navigate(f.service("/mini#later")));
      fresh_history = f.page("mini").history();
    }
    EXPECT_EQ(loop.advance_time(std::chrono::seconds(2)), 1u);
    loop.run_until_idle();
    if (opened_again) {
      ASSERT_NE(f.platform.webview("mini"), nullptr);
      EXPECT_EQ(f.page("mini").history(), fresh_history);  // the same web view, left alone
      EXPECT_EQ(f.app->window_labels(), (std::vector<std::string>{"main", "mini"}));
    } else {
      EXPECT_EQ(f.platform.webview("mini"), nullptr);
      EXPECT_EQ(f.app->window_labels(), (std::vector<std::string>{"main"}));
    }
    EXPECT_FALSE(loop.requested_exit_code().has_value());
    EXPECT_TRUE(contains(f.post("main", "count"), "runCallback(4242, 1)"));
  }
}

// Making the web view again can fail, at once or later: the window stays without its page and
// the program goes on; a window that is closed meanwhile gets no web view.
TEST(ApplicationDocuments, AWebViewThatCannotBeMadeAgainLeavesTheWindowAndTheProgram) {
  enum class Failure { kAtOnce, kLater, kWindowClosed };
  for (Failure failure : {Failure::kAtOnce, Failure::kLater, Failure::kWindowClosed}) {
    SCOPED_TRACE(static_cast<int>(failure));
    Fixture f;
    switch (failure) {
      case Failure::kAtOnce:
        f.platform.fail_next_webview("no engine today");
        break;
      case Failure::kLater:
        f.platform.defer_next_webview();
        break;
      case Failure::kWindowClosed:
        break;
    }
    f.page("mini").lose_process(ProcessGoneReason::kEngineGone);
    if (failure == Failure::kWindowClosed)
      f.platform.window("mini")->press_close_button();
    f.platform.loop().run_until_idle();
    switch (failure) {
      case Failure::kAtOnce:
        EXPECT_EQ(f.platform.webview("mini"), nullptr);
        EXPECT_FALSE(f.app->has_webview("mini"));
        EXPECT_EQ(f.app->window_labels(), (std::vector<std::string>{"main", "mini"}));
        break;
      case Failure::kLater: {
        ASSERT_NE(f.platform.webview("mini"), nullptr);
        std::optional<Result<void>> heard;
        f.app->when_window_ready("mini", [&](Result<void> outcome) { heard = outcome; });
        f.page("mini").finish_creation(fail("webview creation failed: gone again"));
        f.platform.loop().run_until_idle();
        ASSERT_TRUE(heard.has_value());
        EXPECT_FALSE(heard->ok());
        EXPECT_EQ(f.app->window_labels(), (std::vector<std::string>{"main", "mini"}));
        break;
      }
      case Failure::kWindowClosed:
        EXPECT_EQ(f.platform.webview("mini"), nullptr);
        EXPECT_EQ(f.app->window_labels(), (std::vector<std::string>{"main"}));
        break;
    }
    EXPECT_FALSE(f.platform.loop().requested_exit_code().has_value());
    // The other window is untouched.
    EXPECT_TRUE(contains(f.post("main", "count"), "runCallback(4242, 1)"));
  }
}

}  // namespace
}  // namespace tarnwick::shell

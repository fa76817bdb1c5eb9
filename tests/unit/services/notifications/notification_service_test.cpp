#include "services/notifications/notification_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/page_api.h"
#include "platform/headless/headless_platform.h"
#include "services/notifications/toast_app_id.h"
#include "services/notifications/toast_document.h"
#include "services/notifications/toast_queue.h"
#include "shell/builder.h"
#include "unit/services/notifications/toast_xml.h"
#include "unit/shell/shell_test_support.h"

namespace tarnwick::notifications {
namespace {

using bridge::Json;

// What the page receives for one call.
struct Answer {
  // Starts as false so that a call which timed out, and therefore yields a default Answer, cannot
  // pass as a success.
  bool ok = false;
  Json value;
};

class NotificationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { start(NotificationService::DeliveryRules{}); }

  // Builds the application with a notification service that follows `rules`.
  void start(NotificationService::DeliveryRules rules) {
    m_service = std::make_shared<NotificationService>(rules);
    shell::Builder builder;
    builder.add_service(m_service);
    m_app = shell::testing::build_or_die(builder, m_platform);
    ASSERT_TRUE(m_app->handle().create_window(config::main_window_entry()));
  }

  // Runs the main thread's tasks until `done` holds; fails the test after ten seconds.
  void run_until(const std::function<bool()>& done) {
    // A steady clock keeps the limit at ten seconds even if the system time is changed during the
    // run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      m_platform.loop().run_until_idle();
      if (std::chrono::steady_clock::now() > deadline) {
        FAIL() << "timed out";
        return;
      }
      // The short sleep gives worker threads time to finish and post results without spinning at
      // full speed.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Sends one call from the main window's page without waiting.
  void send(std::string_view command, const Json& payload, std::optional<Answer>& answer) {
    // The callback writes through a reference, so the optional passed in must stay at the same
    // address until the response arrives.
    m_platform.webview("main")->send_request(
        shell::testing::page_call(*m_app, command, payload),
        [&answer](bridge::EndpointResponse response) {
          // Success is read from a response header, not from the body: a rejected call also
          // carries a JSON body, which holds the error text.
          Answer received;
          received.ok = response.headers.get(page_api::kResponseStatusHeader) == "ok";
          received.value = Json::parse(shell::testing::body_text(response));
          answer = std::move(received);
        });
  }

  Answer call(std::string_view command, const Json& payload = Json::object()) {
    std::optional<Answer> answer;
    send(command, payload, answer);
    run_until([&] { return answer.has_value(); });
    // A timeout fails the test inside run_until() but does not leave this function, so the
    // optional may still be empty here.
    return answer.value_or(Answer{});
  }

  // Returns a snapshot by value, so a loop that waits for a new toast has to call it again on each
  // turn.
  std::vector<shell::ToastRequest> shown() { return m_platform.recorded_notifier().shown(); }

  // Waits until every accepted toast has been delivered.
  void wait_for_deliveries() {
    run_until([&] { return m_service->toasts_waiting() == 0; });
  }

  // Sends one notify call per title, in this order, without waiting.
  void send_titles(const std::vector<std::string>& titles,
                   std::vector<std::optional<Answer>>& answers) {
    answers.resize(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
      send("plugin:notification|notify", {{"options", {{"title", titles[i]}}}}, answers[i]);
    }
  }

  // Runs the main thread until every answer has arrived.
  void wait_for_answers(const std::vector<std::optional<Answer>>& answers) {
    run_until([&] {
      return std::all_of(answers.begin(), answers.end(),
                         [](const auto& answer) { return answer.has_value(); });
    });
  }

  std::vector<std::string> shown_titles() {
    std::vector<std::string> titles;
    for (const shell::ToastRequest& toast : shown())
      titles.push_back(toast.title);
    return titles;
  }

  // Members are destroyed in reverse order, so the application goes first and the platform it was
  // built on goes last.
  headless::HeadlessPlatform m_platform;
  std::shared_ptr<NotificationService> m_service;
  std::unique_ptr<shell::Application> m_app;
};

TEST_F(NotificationServiceTest, PermissionCommandsAlwaysGrant) {
  const Answer request = call("plugin:notification|request_permission");
  EXPECT_TRUE(request.ok);
  EXPECT_EQ(request.value, "granted");
  const Answer granted = call("plugin:notification|is_permission_granted");
  EXPECT_TRUE(granted.ok);
  EXPECT_EQ(granted.value, true);
}

TEST_F(NotificationServiceTest, NotifyAnswersNullAndTheToastArrives) {
  struct Case {
    const char* what;
    Json options;
    std::string title;
    std::string body;
    std::optional<std::string> sound;
  };
  // A missing or null title becomes the product name, but an empty one is kept. Sound names are
  // case-sensitive: `default` counts as no sound. The row with control characters expects them
  // unchanged in the title and body; the document check below shows that they do not reach the
  // XML.
  const std::vector<Case> cases = {
      {"title only: silent", {{"title", "Alert"}}, "Alert", "", std::nullopt},
      {"body and the default sound",
       {{"title", "Alert"}, {"body", "2330 > 600"}, {"sound", "Default"}},
       "Alert",
       "2330 > 600",
       "Default"},
      {"no title: the product name", Json::object(), "Tarnwick", "", std::nullopt},
      {"null title: the product name", {{"title", nullptr}}, "Tarnwick", "", std::nullopt},
      {"empty title stays empty", {{"title", ""}}, "", "", std::nullopt},
      {"lower-case default is silent",
       {{"title", "t"}, {"sound", "default"}},
       "t",
       "",
       std::nullopt},
      {"looping sound", {{"title", "t"}, {"sound", "Alarm5"}, {"silent", true}}, "t", "", "Alarm5"},
      {"characters XML forbids",
       {{"title", "2330\x01\x08"}, {"body", "\x0b\x0c\x1fup\xEF\xBF\xBE"}},
       "2330\x01\x08",
       "\x0b\x0c\x1fup\xEF\xBF\xBE",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The notifier keeps the toasts of earlier rows, so each row waits for one more than the count
    // before its call.
    const std::size_t before = shown().size();
    const Answer answer = call("plugin:notification|notify", {{"options", c.options}});
    EXPECT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.value, nullptr);
    // The answer says nothing about the toast, which may arrive later, hence the separate wait.
    run_until([&] { return shown().size() == before + 1; });
    ASSERT_EQ(shown().size(), before + 1);
    // Copies the toast, because shown() returns a temporary vector and a reference into it would
    // dangle.
    const shell::ToastRequest toast = shown().back();
    EXPECT_EQ(toast.app_id, "com.tarnwick.desktop");
    EXPECT_EQ(toast.title, c.title);
    EXPECT_EQ(toast.body, c.body);
    EXPECT_EQ(toast.sound, c.sound);
    // Silence follows from the recognised sound, not from the page's own flag: the `Alarm5` row
    // sends `silent` as true and still expects false here.
    EXPECT_EQ(toast.silent, !c.sound.has_value());
    // The expected document comes from the same builder the product code uses, so this compares
    // how the service fills it in; the parse below checks separately that the result is
    // well-formed.
    const ToastContent content{c.title, c.body, classify_toast_sound(c.sound)};
    EXPECT_EQ(toast.document, build_toast_document(content, 10));
    EXPECT_TRUE(testing::parse_toast_xml(toast.document).has_value()) << toast.document;
  }
}

TEST_F(NotificationServiceTest, SystemFactsShapeTheToast) {
  // Both facts are set after the fixture built the application, so the service has to read them
  // later than its own construction for this test to pass. The path selects the PowerShell id and
  // major version 6 selects the older template.
  m_platform.system().set_executable_path(R"(C:\work\tarnwick\target\release\tarnwick.exe)");
  m_platform.system().set_os_version("6.3.9600");
  EXPECT_EQ(call("plugin:notification|notify", {{"options", {{"title", "x"}}}}).value, nullptr);
  run_until([&] { return shown().size() == 1; });
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].app_id, kPowerShellAppId);
  EXPECT_NE(shown()[0].document.find("template=\"ToastText04\""), std::string::npos);
}

TEST_F(NotificationServiceTest, MalformedOptionsRejectTheCallAndShowNothing) {
  struct Case {
    Json payload;
    std::string rejection;
  };
  // Each rejection names the argument and the command, followed by the reader's own message.
  // Schedule errors use the same field path as the schedule reader, as the `weekly` row shows.
  const std::vector<Case> cases = {
      {Json::object(),
       "invalid args `options` for command `notify`: command notify missing required key options"},
      {{{"options", nullptr}},
       "invalid args `options` for command `notify`: invalid type: null, expected a notification "
       "options object"},
      {{{"options", {{"silent", nullptr}}}},
       "invalid args `options` for command `notify`: field `silent`: invalid type: null, expected "
       "a boolean"},
      {{{"options", {{"id", 1.5}}}},
       "invalid args `options` for command `notify`: field `id`: invalid type: number, expected a "
       "signed 32-bit integer"},
      {{{"options", {{"schedule", {{"weekly", Json::object()}}}}}},
       "invalid args `options` for command `notify`: field `schedule`: unknown variant `weekly`, "
       "expected one of `at`, `interval`, `every`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload.dump());
    const Answer answer = call("plugin:notification|notify", c.payload);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, c.rejection);
  }
  // Without this wait a toast that was wrongly started could still be on its way when the list is
  // checked.
  wait_for_deliveries();
  EXPECT_TRUE(shown().empty());
}

TEST_F(NotificationServiceTest, AFailedDeliveryIsDroppedSilently) {
  m_platform.recorded_notifier().set_failure("the notification service is unavailable");
  const Answer answer = call("plugin:notification|notify", {{"options", {{"title", "x"}}}});
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.value, nullptr);
  wait_for_deliveries();
  m_platform.recorded_notifier().set_failure(std::nullopt);
  EXPECT_TRUE(shown().empty());
  // The delivery goes on with the next toast.
  EXPECT_TRUE(call("plugin:notification|notify", {{"options", {{"title", "y"}}}}).ok);
  wait_for_deliveries();
  EXPECT_EQ(shown_titles(), std::vector<std::string>{"y"});
}

TEST_F(NotificationServiceTest, TheOtherGrantedNamesAreNotHandled) {
  for (const char* command :
       {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active",
        "get_pending", "list_channels", "permission_state", "register_action_types",
        "register_listener", "remove_active", "show"}) {
    SCOPED_TRACE(command);
    const Answer answer = call(std::string("plugin:notification|") + command);
    EXPECT_FALSE(answer.ok);
    // The rejection names the command without its plugin prefix: `plugin:notification|batch` gives
    // `Command batch not found`.
    EXPECT_EQ(answer.value, std::string("Command ") + command + " not found");
  }
}

// The titles "0" to "count - 1".
std::vector<std::string> numbered(std::size_t count) {
  std::vector<std::string> titles;
  for (std::size_t i = 0; i < count; ++i)
    titles.push_back(std::to_string(i));
  return titles;
}

// Rules for a queue test: the given bound, no pause between toasts.
NotificationService::DeliveryRules unpaced(ToastQueue::Bound bound = {
                                               NotificationService::kMaxQueuedToasts,
                                               NotificationService::kMaxQueuedBytes}) {
  NotificationService::DeliveryRules rules;
  rules.bound = bound;
  rules.pause = std::chrono::milliseconds(0);
  return rules;
}

// A service queue under test: started by each test with its own rules.
class NotificationQueueTest : public NotificationServiceTest {
 protected:
  void SetUp() override {}
};

TEST_F(NotificationQueueTest, AFloodIsDeliveredInFullInTheOrderOfTheCalls) {
  start(unpaced());
  const std::vector<std::string> titles = numbered(10000);
  std::vector<std::optional<Answer>> answers;
  send_titles(titles, answers);
  wait_for_answers(answers);
  for (const auto& answer : answers) {
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->ok) << answer->value;
    ASSERT_EQ(answer->value, nullptr);
  }
  wait_for_deliveries();
  EXPECT_EQ(shown_titles(), titles);
}

// Which bound a queue test meets: either lets four toasts wait behind the one the system is busy
// with.
enum class BoundKind { kCount, kBytes };

class NotificationQueueBoundTest : public NotificationQueueTest,
                                   public ::testing::WithParamInterface<BoundKind> {};

TEST_P(NotificationQueueBoundTest, PastTheBoundTheCallIsRefusedAndNothingAcceptedIsLost) {
  const std::string body(200, 'b');
  ToastDescription sample;
  sample.app_id = "com.tarnwick.desktop";
  sample.title = "0";
  sample.body = body;
  const std::size_t one = ToastQueue::bytes_of(sample);
  start(unpaced(GetParam() == BoundKind::kCount ? ToastQueue::Bound{4, 1 << 20}
                                                : ToastQueue::Bound{1000, 4 * one}));
  m_platform.recorded_notifier().hold();
  std::optional<Answer> first;
  send("plugin:notification|notify", {{"options", {{"title", "0"}, {"body", body}}}}, first);
  run_until([&] { return m_platform.recorded_notifier().held() == 1; });

  std::vector<std::optional<Answer>> answers(6);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    send("plugin:notification|notify",
         {{"options", {{"title", std::to_string(i + 1)}, {"body", body}}}}, answers[i]);
  }
  wait_for_answers(answers);
  ASSERT_TRUE(first && first->ok);
  // Four fit behind the toast in hand. Places are taken in the order of the calls, but the
  // options are read on workers, so by memory any four of the six may be the ones that fit.
  std::vector<std::string> accepted = {"0"};
  std::size_t refused = 0;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(i + 1);
    ASSERT_TRUE(answers[i].has_value());
    if (answers[i]->ok) {
      EXPECT_EQ(answers[i]->value, nullptr);
      accepted.push_back(std::to_string(i + 1));
    } else {
      EXPECT_EQ(answers[i]->value, "too many notifications are waiting to be shown");
      ++refused;
    }
  }
  EXPECT_EQ(refused, 2u);
  if (GetParam() == BoundKind::kCount) {
    EXPECT_EQ(accepted, numbered(5));
  }
  m_platform.recorded_notifier().release();
  wait_for_deliveries();
  EXPECT_EQ(shown_titles(), accepted);

  // The line has room again once the system took the toasts.
  EXPECT_TRUE(
      call("plugin:notification|notify", {{"options", {{"title", "again"}, {"body", body}}}}).ok);
  wait_for_deliveries();
  accepted.push_back("again");
  EXPECT_EQ(shown_titles(), accepted);
}

INSTANTIATE_TEST_SUITE_P(Bounds, NotificationQueueBoundTest,
                         ::testing::Values(BoundKind::kCount, BoundKind::kBytes),
                         [](const auto& info) {
                           return info.param == BoundKind::kCount ? "ByCount" : "ByBytes";
                         });

TEST_F(NotificationQueueTest, TheProgramEndsWithToastsStillWaiting) {
  // With the program's own pace the toasts are still waiting when the program ends: it ends
  // without waiting for them, and those shown were shown in order.
  start(NotificationService::DeliveryRules{});
  const std::vector<std::string> titles = numbered(300);
  std::vector<std::optional<Answer>> answers;
  send_titles(titles, answers);
  wait_for_answers(answers);
  m_service->on_exit();
  const Answer late = call("plugin:notification|notify", {{"options", {{"title", "late"}}}});
  EXPECT_FALSE(late.ok);
  EXPECT_EQ(late.value, "the application is shutting down");
  EXPECT_EQ(m_service->toasts_waiting(), 0u);

  // Calls still being read when the application goes: answered or refused, never lost in a
  // crash or a hang.
  std::vector<std::optional<Answer>> in_flight;
  send_titles(numbered(50), in_flight);
  m_app.reset();
  m_service.reset();
  const std::vector<std::string> shown_now = shown_titles();
  ASSERT_LE(shown_now.size(), titles.size());
  EXPECT_EQ(shown_now, std::vector<std::string>(titles.begin(), titles.begin() + shown_now.size()));
}

TEST_F(NotificationServiceTest, EveryPageGetsTheFilledScript) {
  auto script = notification_page_script();
  ASSERT_TRUE(script) << script.error();
  // A remaining marker would mean that a placeholder of the script template was not filled in.
  EXPECT_EQ(script->find("__TEMPLATE_"), std::string::npos);
  EXPECT_NE(script->find("const isWindows = JSON.parse('true');"), std::string::npos);
  bool injected = false;
  for (const std::string& init : m_platform.webview("main")->init_scripts()) {
    // Searches for the script as a part of each init script, so it is still found when other text
    // surrounds it.
    injected = injected || init.find(*script) != std::string::npos;
  }
  EXPECT_TRUE(injected);
}

}  // namespace
}  // namespace tarnwick::notifications

/*
 * Sends page calls through a dispatcher and checks what becomes of each: dropped, refused, routed
 * to a service or handed to the application. A call must first carry the right invoke key, then
 * its origin, window and command are checked against the access table, and after that a handler is
 * looked up. The `plugin:` prefix decides between the registered services and the application
 * callback. The fixture records what actually ran, so a refusal is checked by its text and by the
 * absence of side effects.
 */
#include "bridge/dispatcher.h"

#include <gtest/gtest.h>

#include "bridge/channel_service.h"
#include "bridge/page_api.h"
#include "bridge_test_support.h"
#include "fake_bridge_host.h"

namespace tarnwick::bridge {
namespace {

using testing::FakeBridgeHost;
using testing::TestService;

constexpr const char* kKey = "00112233445566778899aabbccddeeff";

class DispatcherTest : public ::testing::Test {
 protected:
  // The table grants two commands that nothing can run, `plugin:test|unknown` and `plugin:gone|x`.
  // They pass the access check, so the tests can reach the not-found errors that lie behind it.
  DispatcherTest()
      : m_authority(testing::local_authority(
            {"plugin:test|echo", "plugin:test|unknown", "plugin:gone|x", "open_mini_window"})),
        m_dispatcher(kKey, *m_authority, parse_url("https://tarnwick.tw/").value(), m_host,
                     m_services, [this](CommandCall& call) {
                       // Returning false tells the dispatcher that the application does not know
                       // the command, and the page is then told it was not found. The responder
                       // must be left unused in that case.
                       if (call.command != "open_mini_window")
                         return false;
                       m_app_ran.push_back(call.command);
                       call.responder.resolve(nullptr);
                       return true;
                     }) {
    // Services are registered after the dispatcher has been built on the registry, and are still
    // found because lookup happens when a call is dispatched.
    m_services.add(m_service);
    m_services.add(std::make_shared<ChannelService>(m_queue));
  }

  // Dispatches and returns the outcome, or nullopt when the responder was dropped unrun.
  std::optional<CallOutcome> dispatch(std::string command,
                                      std::string url = "https://tarnwick.tw/a/b",
                                      std::string window = "main", std::string key = kKey) {
    PageCall call;
    call.command = std::move(command);
    call.url = std::move(url);
    call.invoke_key = std::move(key);
    call.window_label = window;
    call.webview_label = window;
    // The responder shares ownership of the result slot, so it can outlive this function without
    // writing to a dead local. An empty slot means that no answer was given, which differs from an
    // answer that is an error.
    auto outcome = std::make_shared<std::optional<CallOutcome>>();
    m_dispatcher.dispatch(std::move(call),
                          Responder([outcome](CallOutcome o) { *outcome = std::move(o); }));
    // The slot is read straight after dispatching, so only answers given during the call are seen.
    return *outcome;
  }

  // Members are initialised in declaration order, whatever the constructor's list says. The
  // dispatcher is built from *m_authority, the host and the registry, so it must stay declared
  // after them.
  FakeBridgeHost m_host;
  ServiceRegistry m_services;
  ChannelDataQueue m_queue;
  std::shared_ptr<TestService> m_service = std::make_shared<TestService>();
  std::unique_ptr<config::AccessAuthority> m_authority;
  std::vector<std::string> m_app_ran;
  Dispatcher m_dispatcher;
};

TEST_F(DispatcherTest, GrantsRefusesAndRoutes) {
  const std::string remote = "https://evil.example/";
  struct Case {
    std::string command;
    std::string url;
    std::string window;
    std::optional<std::string> rejection;  // nullopt: resolves
  };
  // The access check comes before any lookup. `close_everything` exists nowhere, yet a remote page
  // is told it is not allowed, while the application's own page is told it is not found. A local
  // page may thus reach application commands that the table does not list, but service commands
  // need a grant for the window too: `echo` runs in main and mini and is refused in other.
  const std::vector<Case> cases = {
      {"plugin:test|echo", "https://tarnwick.tw/any/path?q", "main", std::nullopt},
      {"plugin:test|echo", "https://tarnwick.tw/", "mini", std::nullopt},
      {"plugin:test|echo", "https://tarnwick.tw/", "other",
       "Command plugin:test|echo not allowed by ACL"},
      {"plugin:test|echo", remote, "main", "Command plugin:test|echo not allowed by ACL"},
      {"plugin:test|fail", "https://tarnwick.tw/", "main",
       "Command plugin:test|fail not allowed by ACL"},
      {"plugin:gone|x", "https://tarnwick.tw/", "main", "plugin gone not found"},
      {"plugin:test|unknown", "https://tarnwick.tw/", "main", "Command unknown not found"},
      {"plugin:event", "https://tarnwick.tw/", "main", "Command plugin:event not allowed by ACL"},
      {"plugin:event|listen", "https://tarnwick.tw/", "main",
       "Command plugin:event|listen not allowed by ACL"},
      {"open_mini_window", "https://tarnwick.tw/", "main", std::nullopt},
      {"open_mini_window", remote, "main", "Command open_mini_window not allowed by ACL"},
      {"close_everything", "https://tarnwick.tw/", "main", "Command close_everything not found"},
      {"close_everything", remote, "main", "Command close_everything not allowed by ACL"},
      // Exempt from the table, even for a remote page: it runs and finds no header.
      {std::string(page_api::kChannelFetchFullName), remote, "other", "missing channel id header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " from " + c.url + " in " + c.window);
    auto outcome = dispatch(c.command, c.url, c.window);
    ASSERT_TRUE(outcome.has_value());
    if (c.rejection) {
      ASSERT_TRUE(outcome->is_error());
      EXPECT_EQ(outcome->error_value, Json(*c.rejection));
    } else {
      EXPECT_FALSE(outcome->is_error()) << outcome->error_value;
    }
  }
  // Two entries match the two granted `echo` calls, so the calls refused for their window or
  // origin never reached the service.
  EXPECT_EQ(m_service->ran, std::vector<std::string>({"echo", "echo"}));
  EXPECT_EQ(m_app_ran, std::vector<std::string>({"open_mini_window"}));
}

TEST_F(DispatcherTest, WrongInvokeKeyDropsTheCallSilently) {
  ::testing::internal::CaptureStderr();
  // The wrong key contains a line break, to show that text from the page is escaped before it is
  // logged. The diagnostic must stay on one line, or a page could forge further log lines.
  auto outcome = dispatch("plugin:test|echo", "https://tarnwick.tw/", "main", "guess\nnext line");
  const std::string diagnostic = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(outcome.has_value());
  EXPECT_TRUE(m_service->ran.empty());
  EXPECT_NE(diagnostic.find("guess\\nnext line"), std::string::npos) << diagnostic;
  // The diagnostic may show the key that was sent, but must not reveal the one that was expected.
  EXPECT_EQ(diagnostic.find(kKey), std::string::npos);
  EXPECT_EQ(std::count(diagnostic.begin(), diagnostic.end(), '\n'), 1);
}

// The application's own address is compared by scheme, host and port after parsing: upper case and
// an explicit 443 still match, while http, port 8443 and a subdomain do not. The `tarnwick` and
// `ipc` names under `.localhost` are local over both http and https, but not over ftp.
TEST_F(DispatcherTest, ClassifiesOrigins) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://tarnwick.tw/mini", true},
      {"https://TARNWICK.tw:443/x", true},
      {"http://tarnwick.tw/", false},
      {"https://tarnwick.tw:8443/", false},
      {"https://sub.tarnwick.tw/", false},
      {"http://tarnwick.localhost/", true},
      {"https://tarnwick.localhost/index.html", true},
      {"ftp://tarnwick.localhost/", false},
      {"http://ipc.localhost/", true},
      {"https://ipc.localhost/", true},
      {"http://asset.localhost/", false},
      {"http://.localhost/", false},
      {"not a url", false},
  };
  for (const auto& [url, local] : cases) {
    SCOPED_TRACE(url);
    auto origin = m_dispatcher.classify_origin(url);
    EXPECT_EQ(origin.local, local);
    // The URL is handed back exactly as given, without normalising, even when it cannot be parsed.
    EXPECT_EQ(origin.url, url);
  }
}

// The name is cut at the first bar and the command ends at the next one, so `plugin:a|b|c` gives
// service `a` and command `b`, and `c` is dropped. A missing part becomes an empty string instead
// of an error. The prefix is case-sensitive, so `Plugin:a|b` is an application command with its
// whole text as the name.
TEST(DispatcherCommandName, SplitsServiceAndCommand) {
  struct Case {
    std::string name;
    bool is_service;
    std::string service, command;
  };
  const std::vector<Case> cases = {
      {"plugin:notification|notify", true, "notification", "notify"},
      {"plugin:event", true, "event", ""},
      {"plugin:a|b|c", true, "a", "b"},
      {"plugin:|x", true, "", "x"},
      {"open_mini_window", false, "", "open_mini_window"},
      {"Plugin:a|b", false, "", "Plugin:a|b"},
  };
  for (const auto& c : cases) {
    auto name = split_command_name(c.name);
    EXPECT_EQ(name.is_service, c.is_service) << c.name;
    EXPECT_EQ(name.service, c.service) << c.name;
    EXPECT_EQ(name.command, c.command) << c.name;
  }
}

TEST(DispatcherAppCommands, CheckedWhenTheAuthoritySaysSo) {
  FakeBridgeHost host;
  ServiceRegistry services;
  // With this flag set, application commands need a grant even from a local page. The granted list
  // is empty, so the call is refused before the callback can run.
  auto authority = testing::local_authority({}, {"main"}, /*check_app_commands=*/true);
  bool ran = false;
  Dispatcher dispatcher(kKey, *authority, parse_url("https://tarnwick.tw/").value(), host, services,
                        [&](CommandCall& call) {
                          ran = true;
                          call.responder.resolve(nullptr);
                          return true;
                        });
  PageCall call;
  call.command = "open_mini_window";
  call.url = "https://tarnwick.tw/";
  call.invoke_key = kKey;
  call.window_label = call.webview_label = "main";
  Json rejection;
  dispatcher.dispatch(std::move(call),
                      Responder([&](CallOutcome o) { rejection = o.error_value; }));
  EXPECT_FALSE(ran);
  EXPECT_EQ(rejection, "Command open_mini_window not allowed by ACL");
}

}  // namespace
}  // namespace tarnwick::bridge

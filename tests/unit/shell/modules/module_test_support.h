// Helpers for the tests of the shell's command modules: an application on the headless backend
// with the main window and a second window, and page calls sent from a web view and answered
// while the test thread plays the main thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "bridge/arguments.h"
#include "bridge/page_api.h"
#include "platform/headless/headless_platform.h"
#include "shell/application.h"
#include "shell/builder.h"
#include "unit/shell/shell_test_support.h"

namespace tarnwick::shell::testing {

using bridge::Json;

// What a page receives: "ok" or "error", and the body as JSON.
struct PageReply {
  std::string status;
  Json body;
  friend bool operator==(const PageReply&, const PageReply&) = default;
};

inline void PrintTo(const PageReply& reply, std::ostream* out) {
  *out << reply.status << " " << reply.body.dump();
}

inline PageReply ok(Json body) {
  return {"ok", std::move(body)};
}
inline PageReply error(Json body) {
  return {"error", std::move(body)};
}

// The text of a missing or malformed argument.
inline std::string invalid_args(std::string_view key, std::string_view command,
                                std::string_view reason) {
  return bridge::invalid_args_text(key, command, reason);
}

// The second window of these tests: 320 x 600, dark, always on top and of fixed size, so that
// its answers differ from the main window's.
inline config::WindowEntry second_window_entry() {
  config::WindowEntry entry;
  entry.label = "mini";
  entry.url = "/mini";
  entry.title = "Quotes";
  entry.width = 320;
  entry.height = 600;
  entry.resizable = false;
  entry.always_on_top = true;
  entry.theme = config::WindowTheme::kDark;
  return entry;
}

// An application with the main window and the second window, built before the loop runs.
inline std::unique_ptr<Application> app_with_two_windows(headless::HeadlessPlatform& platform) {
  Builder builder;
  auto app = build_or_die(builder, platform);
  EXPECT_TRUE(app->handle().create_window(config::main_window_entry()));
  EXPECT_TRUE(app->handle().create_window(second_window_entry()));
  return app;
}

// Sends `command` from the web view `webview` as a page of the service origin and runs the main
// thread's tasks that are due; the reply lands in `reply` whenever it comes (for commands that
// answer later).
inline void send_call(headless::HeadlessPlatform& platform, Application& app,
                      std::string_view webview, std::string_view command, const Json& payload,
                      std::optional<PageReply>& reply) {
  platform.webview(webview)->send_request(
      page_call(app, command, payload), [&reply](bridge::EndpointResponse response) {
        const auto status = response.headers.get(page_api::kResponseStatusHeader);
        reply = PageReply{std::string(status.value_or("")), Json::parse(body_text(response))};
      });
  platform.loop().run_until_idle();
}

// Sends `command` from the web view `webview` as a page of the service origin, then runs the
// main thread's tasks until the reply arrives (worker threads post to it meanwhile).
inline PageReply call_from(headless::HeadlessPlatform& platform, Application& app,
                           std::string_view webview, std::string_view command,
                           const Json& payload = Json::object()) {
  std::optional<PageReply> reply;
  if (platform.webview(webview) == nullptr) {
    ADD_FAILURE() << "no web view " << webview;
    return {};
  }
  send_call(platform, app, webview, command, payload, reply);
  // A guard against a hang, not a measurement: a reply that never comes fails the test.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!reply && std::chrono::steady_clock::now() < give_up) {
    if (platform.loop().run_until_idle() == 0)
      std::this_thread::yield();
  }
  if (!reply)
    ADD_FAILURE() << "no reply to " << command;
  return reply.value_or(PageReply{});
}

}  // namespace tarnwick::shell::testing

// Helpers for the tests of the menu and tray modules: an application with two windows whose
// pages make menus and tray icons, and the channel messages those pages received.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/modules/image_resource.h"
#include "unit/shell/modules/module_test_support.h"

namespace tarnwick::shell::testing {

// The windows "main" and "mini" on the headless backend; calls come from "main" by default.
struct MenuPages {
  headless::HeadlessPlatform platform;
  std::unique_ptr<Application> app = app_with_two_windows(platform);

  PageReply call(std::string_view command, const Json& payload = Json::object(),
                 std::string_view webview = "main") {
    return call_from(platform, *app, webview, command, payload);
  }
  // Makes an entry and answers its rid; fails the test when the page is refused.
  std::uint32_t make(std::string_view kind, const Json& options = Json::object(),
                     const Json& handler = nullptr, std::string_view webview = "main") {
    Json payload = {{"kind", std::string(kind)}, {"options", options}};
    if (!handler.is_null())
      payload["handler"] = handler;
    const PageReply reply = call("plugin:menu|new", payload, webview);
    EXPECT_EQ(reply.status, "ok") << reply.body.dump();
    return reply.status == "ok" ? reply.body[0].get<std::uint32_t>() : 0;
  }
  // Puts a 1x1 image in the web view's table, as the image commands would.
  std::uint32_t image(std::uint8_t red, std::string_view webview = "main") {
    return app->resources().add(webview,
                                std::make_shared<ImageResource>(RgbaImage{{red, 0, 0, 255}, 1, 1}));
  }
};

// The messages the page `webview` received on channel `callback`, in order.
inline std::vector<Json> channel_messages(headless::HeadlessPlatform& platform,
                                          std::string_view webview, std::uint32_t callback) {
  platform.loop().run_until_idle();
  std::vector<Json> messages;
  const std::string start = "runCallback(" + std::to_string(callback) + ", { message: ";
  for (const std::string& script : platform.webview(webview)->evaluated_scripts()) {
    const auto begin = script.find(start);
    if (begin == std::string::npos)
      continue;
    const auto from = begin + start.size();
    const auto end = script.rfind(", index: ");
    if (end == std::string::npos || end < from)
      continue;
    messages.push_back(Json::parse(script.substr(from, end - from)));
  }
  return messages;
}

}  // namespace tarnwick::shell::testing

#include "shell/modules/app_module.h"

#include <gtest/gtest.h>

#include <string>

#include "bridge/arguments.h"
#include "tarnwick/build_settings.h"
#include "unit/shell/modules/module_test_support.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;
using headless::HeadlessPlatform;
using testing::call_from;
using testing::error;
using testing::ok;
using testing::PageReply;

TEST(AppModule, AnswersTheApplicationsIdentity) {
  struct Case {
    const char* command;
    Json payload;
    PageReply expected;
  };
  const Case cases[] = {
      {"name", Json::object(), ok("Tarnwick")},
      {"version", Json::object(), ok("0.1.1")},
      {"identifier", Json::object(), ok("com.tarnwick.desktop")},
      {"shell_version", Json::object(), ok(std::string(build::kProjectVersion))},
      // The test executable was never stamped by a packaging step.
      {"bundle_type", Json::object(), ok(nullptr)},
      {"supports_multiple_windows", Json::object(), ok(true)},
      {"register_listener", {{"event", "back-button"}, {"handler", "__CHANNEL__:7"}}, ok(nullptr)},
      {"register_listener",
       {{"event", "back-button"}},
       error(testing::invalid_args("handler", "register_listener",
                                   bridge::missing_key_reason("register_listener", "handler")))},
      {"register_listener",
       {{"handler", "__CHANNEL__:7"}},
       error(testing::invalid_args("event", "register_listener",
                                   bridge::missing_key_reason("register_listener", "event")))},
      {"remove_listener", {{"event", "back-button"}, {"channelId", 7}}, ok(nullptr)},
      {"remove_listener",
       {{"event", "back-button"}, {"channelId", "7"}},
       error(testing::invalid_args(
           "channelId", "remove_listener",
           bridge::wrong_type_reason(Json("7"), "an unsigned 32-bit integer")))},
  };
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.payload.dump());
    EXPECT_EQ(call_from(platform, *app, "mini", std::string("plugin:app|") + c.command, c.payload),
              c.expected);
  }
}

}  // namespace
}  // namespace tarnwick::shell

#include "shell/builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "unit/shell/shell_test_support.h"

namespace tarnwick::shell {
namespace {

using testing::RecordingModule;

std::vector<std::string> registered_names(Application& app) {
  std::vector<std::string> names;
  for (const auto& service : app.services().all())
    names.emplace_back(service->name());
  return names;
}

TEST(Builder, RegistersShellModulesThenChannelThenServicesAndInitialisesInThatOrder) {
  headless::HeadlessPlatform platform;
  auto log = std::make_shared<std::vector<std::string>>();
  auto notification = std::make_shared<RecordingModule>("notification", log);
  auto links = std::make_shared<RecordingModule>("shell", log);
  Builder builder;
  builder.add_service(notification).add_service(links);
  auto app = testing::build_or_die(builder, platform);

  const std::vector<std::string> expected = {"path", "event",       "window",       "webview",
                                             "app",  "resources",   "image",        "menu",
                                             "tray", "__channel__", "notification", "shell"};
  EXPECT_EQ(registered_names(*app), expected);
  EXPECT_EQ(*log, (std::vector<std::string>{"init notification", "init shell"}));
  // Each service starts with the shell's modules and the channel module already in place.
  EXPECT_EQ(notification->registered_at_init(), expected);
  EXPECT_EQ(app->invoke_key().size(), 32u);
  EXPECT_EQ(app->invoke_key().find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(Builder, StopsAtTheFirstServiceThatFailsToInitialise) {
  headless::HeadlessPlatform platform;
  auto log = std::make_shared<std::vector<std::string>>();
  Builder builder;
  // The last argument is the failure this module reports from its init; it comes back unchanged as
  // the build error.
  builder.add_service(std::make_shared<RecordingModule>("notification", log, "", "no toasts"))
      .add_service(std::make_shared<RecordingModule>("shell", log));
  auto built = builder.build(testing::program_context(), platform);
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error(), "no toasts");
  // No "init shell" entry: the second service is not reached after the first one fails.
  EXPECT_EQ(*log, std::vector<std::string>{"init notification"});
}

}  // namespace
}  // namespace tarnwick::shell

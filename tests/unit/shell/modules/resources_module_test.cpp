#include "shell/modules/resources_module.h"

#include <gtest/gtest.h>

#include "bridge/arguments.h"
#include "unit/shell/modules/module_test_support.h"

namespace tarnwick::shell {
namespace {

using headless::HeadlessPlatform;
using testing::call_from;
using testing::error;

TEST(ResourcesModule, NoResourceIsHeldSoEveryIdIsUnknown) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:resources|close", {{"rid", 3}}),
            error("resource id 3 not found"));
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:resources|close"),
            error(bridge::invalid_args_text("rid", "close", bridge::missing_key_reason("close", "rid"))));
}

}  // namespace
}  // namespace tarnwick::shell

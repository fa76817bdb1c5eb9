#include "src/startup.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_platform.h"
#include "shell/builder.h"

namespace tarnwick::app {
namespace {

// Every start-up failure ends with 101 and is put in front of the user, not only on stderr.
TEST(StartupDeathTest, AFailureIsWrittenShownAndEndsWith101) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(stop_startup("error while running Tarnwick desktop: no display"),
              ::testing::ExitedWithCode(kStartupFailureStatus),
              "error while running Tarnwick desktop: no display\n"
              "shown to the user: error while running Tarnwick desktop: no display");

  // A platform that cannot be made, and a setup hook that fails, take the same road.
  EXPECT_EXIT(run_application(shell::Builder(),
                              []() -> Result<std::unique_ptr<shell::Platform>> {
                                return fail("cannot open the display");
                              }),
              ::testing::ExitedWithCode(kStartupFailureStatus),
              "shown to the user: error while running Tarnwick desktop: cannot open the display");
  EXPECT_EXIT(
      {
        shell::Builder builder;
        builder.set_setup_hook([](shell::AppHandle) -> Result<void> { return fail("no tray"); });
        run_application(std::move(builder), []() -> Result<std::unique_ptr<shell::Platform>> {
          return std::unique_ptr<shell::Platform>(std::make_unique<headless::HeadlessPlatform>());
        });
      },
      ::testing::ExitedWithCode(kStartupFailureStatus),
      "shown to the user: Failed to setup app: error encountered during setup hook: no tray");
}

}  // namespace
}  // namespace tarnwick::app

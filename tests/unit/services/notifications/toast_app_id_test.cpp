/*
 * Checks which application id a toast is sent under, judged from the path of the executable. A
 * path whose folder is `\target\debug` or `\target\release` counts as a development layout and
 * falls back to the PowerShell id, while other paths keep the given id. The test passes the
 * optional id through the same two calls in order: toast_app_id(), then effective_toast_app_id().
 */
#include "services/notifications/toast_app_id.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnwick::notifications {
namespace {

TEST(ToastAppId, DevelopmentFoldersGiveNoIdAndThePowerShellFallback) {
  struct Case {
    const char* path;
    bool development;
  };
  // The executable must sit directly in the build folder, so `release\bin` does not count, and
  // `mytarget` fails because the folder name has to match in full.
  const std::vector<Case> cases = {
      {R"(C:\src\tarnwick\target\release\tarnwick.exe)", true},
      {R"(C:\src\tarnwick\target\debug\tarnwick.exe)", true},
      {R"(D:\target\debug\x.exe)", true},
      {R"(C:\Program Files\Tarnwick\tarnwick.exe)", false},
      {R"(C:\src\target\Release\tarnwick.exe)", false},  // letter case counts
      {R"(C:\src\mytarget\release\tarnwick.exe)", false},
      {R"(C:\src\target\release\bin\tarnwick.exe)", false},
      {R"(C:\src\target\releases\tarnwick.exe)", false},
      {R"(target\release\tarnwick.exe)", false},   // no backslash before "target"
      {"/home/u/target/release/tarnwick", false},  // forward slashes are not the layout
      {"/opt/tarnwick/tarnwick", false},
      {"tarnwick.exe", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(is_development_layout(c.path), c.development);
    const std::optional<std::string> id = toast_app_id(c.path, "com.tarnwick.desktop");
    EXPECT_EQ(effective_toast_app_id(id),
              c.development ? std::string(kPowerShellAppId) : "com.tarnwick.desktop");
  }
  EXPECT_EQ(kPowerShellAppId,
            "{1AC14E77-02E7-4E5D-B744-2EB1AE5198B7}\\WindowsPowerShell\\v1.0\\powershell.exe");
}

}  // namespace
}  // namespace tarnwick::notifications
